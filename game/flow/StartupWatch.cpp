// The stage watch of the start-up and reload sequences, and the on-screen
// message of a stuck stage.
#include "game/flow/StartupWatch.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// Turns a list of loads into a condition that the start-up or reload sequence can poll, and raises
// the alarm when that condition stays false too long. Each poll asks the loads, then either lets
// the stage pass, starts its clock, or hands over to the report. The clock and flags belong to one
// stage, while the report text and the on-screen object belong to the watch and are shared by its
// stages.
constexpr int kUiLayer = 5;
// Above every form and the mask, which is what covers the screen when stuck.
constexpr int kSortingOrder = 32000;

// Anchors at the parent's corners with a zero size delta make the rect follow the parent's size.
engine::RectTransform* FullScreen(engine::GameObject* go) {
    go->SetLayer(kUiLayer);
    engine::RectTransform* rt = engine::RectTransform::Of(go);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

engine::GameObject* ShowOnScreen(const std::string& message) {
    engine::GameObject* go = engine::GameObject::Create("StartupProblem");
    // The stage goes on waiting across scene changes, so its message has to survive them too.
    engine::GameObject::DontDestroyOnLoad(go);
    go->SetLayer(kUiLayer);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->SetSortingOrder(kSortingOrder);
    FullScreen(engine::GameObject::Create("Backdrop", go->transform()))
        ->gameObject()
        ->AddComponent<engine::Image>()
        ->color = engine::Color(0.1f, 0.07f, 0.05f, 0.92f);
    engine::RectTransform* box = FullScreen(engine::GameObject::Create("Message", go->transform()));
    // Must follow FullScreen, which zeroes the size delta. With stretched anchors the negative
    // values shrink the box to 120 units narrower and 600 shorter than its parent.
    box->SetSizeDelta({-120, -600});  // margins: readable lines on a phone-shaped screen
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->text = "The game cannot finish loading.\n\n" + message;
    text->fontSize = 44;
    text->color = engine::Color(1, 0.9f, 0.75f, 1);
    text->raycastTarget = false;
    return go;
}

}  // namespace

struct StartupWatch::StageState {
    int number = 0;
    std::string name;
    std::vector<Load> loads;
    double since = -1;  ///< unscaled time of the first question
    bool reported = false;
    bool wentOn = false;
};

// The returned condition captures this watch by pointer, so the watch must outlive it. The state
// sits behind a shared pointer, so copies of the condition share one clock and one set of flags.
// An empty load list passes on the first poll.
std::function<bool()> StartupWatch::Stage(int number, std::string name, std::vector<Load> loads) {
    auto stage = std::make_shared<StageState>();
    stage->number = number;
    stage->name = std::move(name);
    stage->loads = std::move(loads);
    return [this, stage] {
        bool done = true;
        // No early exit: every load is asked on every poll, even after one has answered false.
        for (const Load& l : stage->loads)
            if (!l.done()) done = false;
        engine::Engine* e = engine::Engine::Instance();
        double now = e ? e->UnscaledTimeSinceStart() : 0;
        if (done) {
            // Only a stage that was reported has something to take back, and wentOn keeps further
            // polls from doing it twice.
            if (stage->reported && !stage->wentOn) {
                stage->wentOn = true;
                WentOn(*stage, now - stage->since);
            }
            return true;
        }
        if (stage->reported) return false;
        // The clock starts at the first unfinished poll, not when the stage is built; -1 marks it
        // as not started. First asked at 12 s, a stage is still quiet at 17 s and reported on the
        // first poll after that.
        if (stage->since < 0) stage->since = now;
        if (now - stage->since > kStuckAfterSeconds) {
            stage->reported = true;
            Stuck(*stage);
        }
        return false;
    };
}

// Asks the loads again to list the unfinished ones, once for the log as "a, b" and once for the
// screen with a line each.
void StartupWatch::Stuck(const StageState& stage) {
    std::string missing;
    std::string missingLines;  // the text layer does not wrap: one load per line on screen
    for (const Load& l : stage.loads)
        if (!l.done()) {
            missing += (missing.empty() ? "" : ", ") + l.what;
            missingLines += "\n" + l.what;
        }
    report = fmt::format("{} is stuck at stage {} ({}): after {:g} s it still waits for {}", sequence,
                         stage.number, stage.name, kStuckAfterSeconds, missing);
    engine::Log::Error("{}", report);
    engine::Engine* e = engine::Engine::Instance();
    if (!e) return;
    if (e->Config().headless) {
        engine::Log::Error("Headless run ends: start-up cannot finish");
        e->RequestQuit(kStuckExitCode);
    } else {
        // Keeps a reference to the object so that WentOn can remove it later.
        message = engine::Ref<engine::GameObject>(
            ShowOnScreen(fmt::format("{} is stuck at stage {}\n({}).\n\nStill waiting for:{}", sequence,
                                     stage.number, stage.name, missingLines)));
    }
}

// Clears the report so that Report() is empty again. After a headless report there is no message
// object, hence the check.
void StartupWatch::WentOn(const StageState& stage, double waited) {
    engine::Log::Info("{} went on: stage {} ({}) finished after {:.1f} s", sequence, stage.number, stage.name,
                      waited);
    report.clear();
    if (engine::GameObject* go = message.Get()) engine::Object::Destroy(go);
    message = {};
}

}  // namespace game
