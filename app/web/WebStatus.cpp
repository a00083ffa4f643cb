/*
 * Turns game events, saves and frame times into "curlwood: " lines on standard output. A written
 * file requests a copy to the browser's storage, and the line for a save waits until a successful
 * copy covers it. The pending save and the started-up flag belong to the file rather than to a
 * component, so the static listeners and the page's main loop can reach them.
 */
#include "app/web/WebStatus.h"

#include "engine/app/FileWrite.h"
#include "engine/host/web/WebStorage.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/roll/Roll.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace curlwood {

namespace {

void Line(const char* text) {
    std::printf("curlwood: %s\n", text);
    std::fflush(stdout);
}

game::GameDataSystem* GameData() {
    return game::SystemEntry::GetSystem<game::GameDataSystem>(game::SystemID::GameDataSystem);
}

// The last save written, and the copy request that carries it.
struct PendingSave {
    uint64_t request = 0;
    int level = 0, coins = 0;
    bool printed = true;
};
PendingSave gSave;
bool gStartedUp = false;

// Every written file requests a copy, but only the save file fills gSave. A second save written
// before the first is copied replaces it, so just the newer one gets a line.
void OnFileWritten(const std::string& path) {
    uint64_t request = engine::WebStorage::Sync();
    if (std::filesystem::path(path).filename() != game::GameDataSystem::kSaveFileName) return;
    if (auto* data = GameData()) {
        gSave = {request, data->SavedLevel(), data->Data().coinCount, false};
    }
}

void OnSynced(bool ok, uint64_t covered) {
    // Request numbers are compared by order, so a later copy counts too: with the save in request
    // 5, a synced 4 is ignored and 5 or 7 prints it. A failed copy leaves the save pending for the
    // next.
    if (!ok || gSave.printed || gSave.request == 0 || covered < gSave.request) return;
    gSave.printed = true;
    char line[96];
    std::snprintf(line, sizeof line, "saved level=%d coins=%d", gSave.level, gSave.coins);
    Line(line);
}

}  // namespace

void WebStatus::WatchDataFolder() {
    engine::SetFileWrittenListener(&OnFileWritten);
    engine::WebStorage::SetSyncedListener(&OnSynced);
}

bool WebStatus::StartedUp() {
    return gStartedUp;
}

void WebStatus::Start() {
    auto* ev = game::Framework::Event();
    // A filled first slot means the handlers are subscribed already, so a repeated Start adds
    // none.
    if (!ev || subscriptions.front()) return;
    subscriptions = {
        ev->Subscribe<&WebStatus::OnGameReady>(this),
        ev->Subscribe<&WebStatus::OnRollStartGenerate>(this),
        ev->Subscribe<&WebStatus::OnRollGenerated>(this),
    };
}

void WebStatus::OnDestroy() {
    subscriptions = {};
}

void WebStatus::Update() {
    // The game reads its save when it registers the saved-data system.
    if (loadedPrinted) return;
    auto* data = GameData();
    if (!data) return;
    loadedPrinted = true;
    char line[96];
    std::snprintf(line, sizeof line, "loaded save level=%d coins=%d", data->SavedLevel(),
                  data->Data().coinCount);
    Line(line);
}

void WebStatus::OnApplicationPause(bool paused) {
    Line(paused ? "paused" : "resumed");
}

void WebStatus::OnGameReady(void*, const game::OnGameReadyEventArgs&) {
    // Nothing clears this again, so a later level's ready event does not bring back the start-up's
    // frame pacing.
    gStartedUp = true;
    auto* data = GameData();
    char line[64];
    std::snprintf(line, sizeof line, "ready level=%d", data ? data->Data().level : 0);
    Line(line);
}

void WebStatus::OnRollStartGenerate(void*, const game::OnRollStartGenerateEventArgs&) {
    Line("roll started");
}

void WebStatus::OnRollGenerated(void*, const game::OnRollGeneratedEventArgs& e) {
    float radius = e.roll ? e.roll->radius : 0.0f;
    char line[64];
    std::snprintf(line, sizeof line, "roll thrown radius=%.3f", radius);
    Line(line);
}

void FrameStats::Add(double frameMs, double drawMs, double nowMs) {
    ++frames;
    if (windowStartMs < 0) windowStartMs = nowMs;
    ++inWindow;
    sumMs += frameMs;
    maxMs = std::max(maxMs, frameMs);
    // Held at zero so that a drawing time longer than the frame's cannot lower the sum.
    double stepMs = std::max(0.0, frameMs - drawMs);
    stepSumMs += stepMs;
    stepMaxMs = std::max(stepMaxMs, stepMs);
    if (inWindow < kFrames) return;
    // The rate counts from this window's first frame to this one's start.
    double seconds = (nowMs - windowStartMs) / 1000.0;
    // 120 frame starts enclose 119 intervals: spread over 2 seconds they give 119 / 2 = 59.5 fps.
    double fps = seconds > 0 ? (inWindow - 1) / seconds : 0;
    std::printf(
        "curlwood: stats frames=%llu frame_ms_avg=%.2f frame_ms_max=%.2f step_ms_avg=%.2f step_ms_max=%.2f "
        "fps=%.1f\n",
        static_cast<unsigned long long>(frames), sumMs / inWindow, maxMs, stepSumMs / inWindow, stepMaxMs, fps);
    std::fflush(stdout);
    inWindow = 0;
    sumMs = maxMs = stepSumMs = stepMaxMs = 0;
    // A negative start lets the next frame open a new window; the total in frames runs on across
    // windows.
    windowStartMs = -1;
}

}  // namespace curlwood
