#include "engine/platform/InputRecording.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
InputSink* gSink = nullptr;
bool gMuted = false;
}  // namespace

void InputRecording::SetSink(InputSink* sink) {
    gSink = sink;
}

InputSink* InputRecording::Sink() {
    return gSink;
}

void InputRecording::Note(const InputEvent& event) {
    if (!gSink) return;
    Engine* engine = Engine::Instance();
    uint64_t frame = engine ? engine->FrameCount() : 0;
    // Only a pointer fed while a frame runs lands in it; the rest wait for the next.
    if (event.kind != InputEvent::Kind::Pointer || !engine || !engine->InFrame()) ++frame;
    gSink->OnInput(frame, event);
}

void InputRecording::SetLiveInputMuted(bool muted) {
    gMuted = muted;
}

bool InputRecording::LiveInputMuted() {
    return gMuted;
}

}  // namespace engine
