/*
 * Turns requests such as "OnBlockBroken+4" into screenshots timed from game events. Parse fills a
 * Moment, OnEvent stamps its due frame on the event's first delivery, and EndFrame subscribes and
 * later requests the picture. The flags seen and taken move each moment forward once.
 */
#include "app/curlwood/EventShots.h"

#include "engine/host/Window.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventID.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace curlwood {

bool EventShots::Parse(const std::string& text, const std::string& dir, Moment& out) {
    std::string name = text;
    int after = 0;
    if (size_t plus = text.find('+'); plus != std::string::npos) {
        name = text.substr(0, plus);
        char* end = nullptr;
        long v = std::strtol(text.c_str() + plus + 1, &end, 10);
        // The upper bound also rejects strtol's clamped overflow value, so the cast to int is
        // lossless.
        if (!end || *end || v < 0 || v > 100000) return false;
        after = static_cast<int>(v);
    }
    for (int id = 1; id < 64; ++id)
        if (const char* n = game::GameEventID::Name(id); n && *n && name == n) {
            out.eventId = id;
            out.afterFrames = after;
            // The count is written even when omitted: a bare name gives "+0.png".
            out.file = dir + "/" + name + "+" + std::to_string(after) + ".png";
            return true;
        }
    return false;
}

EventShots::EventShots(engine::Window* window, std::vector<Moment> moments)
    : window_(window), moments_(std::move(moments)) {}

void EventShots::OnEvent(void*, const framework::GameEventArgs& e) {
    uint64_t now = engine::Engine::Instance() ? engine::Engine::Instance()->FrameCount() : 0;
    // No early exit, since several moments may wait for the same event; with +4, delivery at frame
    // 100 makes frame 104 due.
    for (Moment& m : moments_)
        if (m.eventId == e.Id() && !m.seen) {
            m.seen = true;
            m.dueFrame = now + static_cast<uint64_t>(m.afterFrames);
        }
}

void EventShots::EndFrame() {
    // Subscribing waits until the event component exists, retrying each frame; events delivered
    // before then are not counted.
    if (subscriptions_.empty() && !moments_.empty()) {
        auto* ev = game::Framework::Event();
        if (!ev) return;
        // One subscription per event, however many moments wait for it.
        std::vector<int> ids;
        for (const Moment& m : moments_)
            if (std::find(ids.begin(), ids.end(), m.eventId) == ids.end()) ids.push_back(m.eventId);
        for (int id : ids) subscriptions_.push_back(ev->Subscribe<&EventShots::OnEvent>(id, this));
    }
    uint64_t now = engine::Engine::Instance() ? engine::Engine::Instance()->FrameCount() : 0;
    // Using >= lets a moment held back by another one due on the same frame be taken a frame
    // later.
    for (Moment& m : moments_)
        if (m.seen && !m.taken && now >= m.dueFrame && window_) {
            // One picture per frame: the window keeps a single request.
            window_->RequestScreenshot(m.file);
            m.taken = true;
            return;
        }
}

}  // namespace curlwood
