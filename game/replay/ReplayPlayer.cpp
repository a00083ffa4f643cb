/*
 * Feeds a replay into the engine with two cursors over one rising list of frames. Poll hands over
 * the touches, focus and pause changes of the frame about to run, and FeedPointers the pointers of
 * the frame that is running. Each passes over entries whose frame has gone by, so late inputs are
 * dropped, not played in a wrong frame. EndFrame asks the engine to quit after the last frame.
 */
#include "game/replay/ReplayPlayer.h"

#include "engine/app/Application.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace game {

using engine::InputEvent;

ReplayPlayer::ReplayPlayer(ReplayFile replay) : replay_(std::move(replay)) {
    engine::InputRecording::SetLiveInputMuted(true);
}

ReplayPlayer::~ReplayPlayer() {
    engine::InputRecording::SetLiveInputMuted(false);
}

engine::Vector2 ReplayPlayer::Scaled(engine::Vector2 p) const {
    engine::Vector2 screen = engine::Canvas::ScreenSize();
    if (screen == replay_.screen) return p;
    // Each axis has its own ratio: x 540 recorded on a width of 1080 becomes 270 on a width of
    // 540.
    return {p.x * screen.x / replay_.screen.x, p.y * screen.y / replay_.screen.y};
}

void ReplayPlayer::Poll() {
    engine::Engine* engine = engine::Engine::Instance();
    if (!engine) return;
    // The poll stage comes before the frame counter moves on.
    const uint64_t frame = engine->FrameCount() + 1;
    while (pollAt_ < replay_.frames.size() && replay_.frames[pollAt_].frame < frame) ++pollAt_;
    // The cursor stays on the entry it plays; the loop above moves past it at a later frame.
    if (pollAt_ >= replay_.frames.size() || replay_.frames[pollAt_].frame != frame) return;
    for (const InputEvent& e : replay_.frames[pollAt_].events) {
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
    while (feedAt_ < replay_.frames.size() && replay_.frames[feedAt_].frame < frame) ++feedAt_;
    if (feedAt_ >= replay_.frames.size() || replay_.frames[feedAt_].frame != frame) return;
    // Stepping past the entry at once means a second call in the same frame feeds nothing.
    const ReplayFile::Frame& f = replay_.frames[feedAt_++];
    for (const InputEvent& e : f.events)
        if (e.kind == InputEvent::Kind::Pointer)
            engine::EventSystem::FeedPointer(e.finger, static_cast<engine::PointerPhase>(e.phase),
                                             Scaled(e.position));
}

void ReplayPlayer::EndFrame() {
    engine::Engine* engine = engine::Engine::Instance();
    // finished_ keeps the quit request to a single one.
    if (!engine || finished_ || engine->FrameCount() < replay_.lastFrame) return;
    finished_ = true;
    engine->RequestQuit();
}

}  // namespace game
