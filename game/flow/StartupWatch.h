// Keeps an eye on the stages of the start-up and reload sequences. A stage
// waits for its loads to report in, and a failed load reports nothing, so a
// broken asset would leave the game on the loading screen for ever. Once a
// stage has waited longer than kStuckAfterSeconds (unscaled), the watch logs
// which sequence, which stage and which of its loads are still missing; a
// headless run then ends with a failing exit status, since nobody is there
// to see it, and a window shows the same message on screen. The stage itself
// goes on waiting, as the sequence always has; a stage that was only slow (a
// busy phone, a browser drawing in software) and finishes after all takes the
// message away again and says so in the log, and the game goes on.
#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class StartupWatch {
public:
    /// Seconds of unscaled time a stage may wait before it counts as stuck.
    static constexpr float kStuckAfterSeconds = 5.0f;
    /// What a headless run returns when start-up is stuck.
    static constexpr int kStuckExitCode = 4;

    /// One load a stage waits for: done once `done` answers true; `what` names it in the report.
    struct Load {
        std::function<bool()> done;
        std::string what;
    };

    /// `sequence` names the sequence in the report ("Start-up", "Reload").
    explicit StartupWatch(std::string sequence) : sequence(std::move(sequence)) {}

    /// The wait condition of stage `number`: true once every load is done. Asked
    /// once per frame; the first time the stage has waited too long it reports.
    std::function<bool()> Stage(int number, std::string name, std::vector<Load> loads);

    /// The report of the stuck stage; empty while none is stuck.
    const std::string& Report() const { return report; }

private:
    struct StageState;
    void Stuck(const StageState& stage);
    void WentOn(const StageState& stage, double waited);

    std::string sequence;
    std::string report;
    engine::Ref<engine::GameObject> message;  ///< the on-screen report, while shown
};

}  // namespace game
