/*
 * Feeds recorded events to the engine in two passes per frame, each with its own cursor over the
 * same ascending frame list. Poll handles touches, focus and pause and skips pointers;
 * FeedPointers handles pointers alone.
 */
#include "game/replay/ReplayPlayer.h"

#include "engine/app/Application.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace game {

using engine::InputEvent;

ReplayPlayer::ReplayPlayer(ReplayFile replay) : replay(std::move(replay)) {
    engine::InputRecording::SetLiveInputMuted(true);
}

ReplayPlayer::~ReplayPlayer() {
    engine::InputRecording::SetLiveInputMuted(false);
}

engine::Vector2 ReplayPlayer::Scaled(engine::Vector2 p) const {
    engine::Vector2 screen = engine::Canvas::ScreenSize();
    // Equal sizes return the point untouched, since multiplying and dividing could change its last
    // bits. Otherwise (540, 576) from 1080x1920 becomes (270, 288) on 540x960.
    if (screen == replay.screen) return p;
    return {p.x * screen.x / replay.screen.x, p.y * screen.y / replay.screen.y};
}

void ReplayPlayer::Poll() {
    engine::Engine* engine = engine::Engine::Instance();
    if (!engine) return;
    // The poll stage comes before the frame counter moves on.
    const uint64_t frame = engine->FrameCount() + 1;
    while (pollAt < replay.frames.size() && replay.frames[pollAt].frame < frame) ++pollAt;
    // No entry for this frame means no input; the cursor waits at the later one.
    if (pollAt >= replay.frames.size() || replay.frames[pollAt].frame != frame) return;
    for (const InputEvent& e : replay.frames[pollAt].events) {
        switch (e.kind) {
            case InputEvent::Kind::Touch:
                engine::Input::InjectTouch(e.finger, static_cast<engine::TouchPhase>(e.phase),
                                           Scaled(e.position));
                break;
            case InputEvent::Kind::Focus:
                engine::Application::SetFocus(e.on);
                break;
            case InputEvent::Kind::Pause:
                engine::Application::SetPaused(e.on);
                break;
            case InputEvent::Kind::Pointer:
                break;  // the update stage's
        }
    }
}

void ReplayPlayer::FeedPointers() {
    const uint64_t frame = engine::Time::FrameCount();
    while (feedAt < replay.frames.size() && replay.frames[feedAt].frame < frame) ++feedAt;
    if (feedAt >= replay.frames.size() || replay.frames[feedAt].frame != frame) return;
    // The cursor moves on before feeding, so a second call in the same frame feeds nothing.
    const ReplayFile::Frame& f = replay.frames[feedAt++];
    for (const InputEvent& e : f.events)
        if (e.kind == InputEvent::Kind::Pointer)
            engine::EventSystem::FeedPointer(e.finger, static_cast<engine::PointerPhase>(e.phase),
                                             Scaled(e.position));
}

void ReplayPlayer::EndFrame() {
    engine::Engine* engine = engine::Engine::Instance();
    // The flag keeps the quit request to one, even if more frames end afterwards.
    if (!engine || finished || engine->FrameCount() < replay.lastFrame) return;
    finished = true;
    engine->RequestQuit();
}

}  // namespace game
