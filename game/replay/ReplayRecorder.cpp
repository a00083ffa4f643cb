#include "game/replay/ReplayRecorder.h"

#include "engine/app/FileWrite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace game {

ReplayRecorder::ReplayRecorder(const ReplayFile& header) : file(header) {
    file.frames.clear();
    if (engine::InputRecording::Sink())
        engine::Log::Warning("A second replay recorder takes over from the first");
    engine::InputRecording::SetSink(this);
}

ReplayRecorder::~ReplayRecorder() {
    if (engine::InputRecording::Sink() == this) engine::InputRecording::SetSink(nullptr);
}

void ReplayRecorder::OnInput(uint64_t frame, const engine::InputEvent& event) {
    if (frame == 0 || frame > ReplayFile::kMaxFrames) return;
    const bool pointerLike =
        event.kind == engine::InputEvent::Kind::Touch || event.kind == engine::InputEvent::Kind::Pointer;
    const float m = ReplayFile::kMaxCoordinate;
    if (pointerLike && (event.finger < 0 || event.finger > ReplayFile::kMaxFinger ||
                        !(std::fabs(event.position.x) <= m) || !(std::fabs(event.position.y) <= m))) {
        // The game never sees it (the event system takes ids 0 to 9); written down it would spoil the file.
        if (!warnedFinger)
            engine::Log::Warning(
                "Replay: finger {} at ({}, {}) in frame {} is outside what a replay holds; such "
                "inputs are not recorded",
                event.finger, event.position.x, event.position.y, frame);
        warnedFinger = true;
        return;
    }
    if (event.kind == engine::InputEvent::Kind::Pointer && !warnedStage) {
        engine::Engine* engine = engine::Engine::Instance();
        if (engine && engine->InFrame() && engine->Stage() != engine::FrameStage::Update) {
            // A replay feeds pointers from a behaviour's update; one handled at another moment
            // of the frame meets the other behaviours in another state.
            engine::Log::Warning(
                "Replay: a pointer was fed outside the update phase (stage {}); its replay "
                "is fed during the update and may play differently",
                static_cast<int>(engine->Stage()));
            warnedStage = true;
        }
    }
    if (file.frames.empty() || file.frames.back().frame < frame) {
        file.frames.push_back({frame, {}});
    } else if (file.frames.back().frame > frame) {
        // Frames only move forwards; nothing can land in one that has run.
        return;
    }
    auto& events = file.frames.back().events;
    if (events.size() >= ReplayFile::kMaxEventsPerFrame) {
        // A replay would refuse the frame; better to lose a move than the file.
        if (!dropped)
            engine::Log::Warning(
                "Replay: more than {} inputs in frame {}; the rest of that frame is not recorded",
                ReplayFile::kMaxEventsPerFrame, frame);
        dropped = true;
        return;
    }
    events.push_back(event);
}

ReplayFile ReplayRecorder::Finish(uint64_t lastFrame) const {
    ReplayFile out = file;
    out.lastFrame = lastFrame;
    while (!out.frames.empty() && out.frames.back().frame > lastFrame) out.frames.pop_back();
    return out;
}

bool ReplayRecorder::WriteTo(const std::string& path, uint64_t lastFrame, std::string& error) const {
    std::string text = Finish(lastFrame).Write();
    std::filesystem::path target(path);
    std::string prefix = (target.parent_path() / ("." + target.filename().string() + ".tmp.")).string();
    engine::FileWriteError why;
    if (engine::ReplaceFileAtomically(path, prefix, text, why)) return true;
    error = std::string(why.what) + ": " + std::strerror(why.err);
    return false;
}

}  // namespace game
