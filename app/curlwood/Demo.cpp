// The render viewer's scene: ground, a few lit primitives (one spinning), a
// see-through box, a point light a click switches on and off, a particle
// fountain, a 3D label and a screen-space readout of the fingers.
#include "app/curlwood/Demo.h"

#include "app/curlwood/HouseAdScene.h"
#include "app/curlwood/RenderReport.h"
#include "app/curlwood/LevelScene.h"
#include "app/curlwood/RollScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Input.h"
#include "engine/host/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleDrawList.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace curlwood {

using namespace engine;

namespace {

class Spinner : public Behaviour {
public:
    float degreesPerSecond = 60;
    void Update() override {
        // Scaling by the frame time keeps the turn rate the same at any frame rate: 60 degrees per
        // second is one turn in 6 seconds. World space holds the axis vertical even if the object
        // is tilted.
        transform()->Rotate(vec3::up, degreesPerSecond * Time::DeltaTime(), Space::World);
    }
};

// The readout shows every finger; the lamp has a button of its own (BuildHud).
class DemoInput : public Behaviour {
public:
    Ref<Light> lamp;
    char line[128] = {};
    void Update() override {
        Renderer* r = Renderer::Active();
        if (!r) return;
        r->DrawScreenText("Curlwood render viewer", {16, 40}, 28, Color(1, 1, 1, 0.9f));
        std::snprintf(line, sizeof line, "lamp %s", lamp && lamp->Enabled() ? "on" : "off");
        r->DrawScreenText(line, {16, 74}, 22, Color(1, 0.9f, 0.6f, 0.9f));
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            std::snprintf(line, sizeof line, "finger %d  %.0f, %.0f", t.fingerId, t.position.x, t.position.y);
            r->DrawScreenText(line, t.position + Vector2(12, 12), 22, Color(0.6f, 1, 0.6f, 1));
        }
    }
};

// Sparks thrown up and pulled down again; storage reused every frame.
class Fountain : public Behaviour {
public:
    struct Spark {
        Vector3 position, velocity;
        float age, life;
    };
    std::vector<Spark> sparks;
    std::unique_ptr<ParticleDrawList> drawList;
    RandomGenerator rng{7};
    // Sparks owed but not yet thrown. At 120 per second a 1/144 s frame adds 0.83, so the first
    // frame throws none and the second throws one and keeps 0.67.
    float emitCarry = 0;

    void Awake() override {
        // Update uses the draw list without a check, so it has to exist before the first Update.
        // Both vectors reserve more than the 500 sparks Update allows, so neither has to grow
        // while running.
        drawList = std::make_unique<ParticleDrawList>(gameObject());
        drawList->additive = true;
        sparks.reserve(512);
        drawList->particles.reserve(512);
    }
    void Update() override {
        float dt = Time::DeltaTime();
        emitCarry += dt * 120;
        Vector3 origin = transform()->Position();
        // Sparks live at most 1.4 s, which makes about 168 at once, so the cap of 500 matters only
        // after a frame of several seconds. What it holds back stays in emitCarry for later
        // frames.
        while (emitCarry >= 1 && sparks.size() < 500) {
            emitCarry -= 1;
            Vector3 v{rng.Range(-0.8f, 0.8f), rng.Range(3.0f, 4.5f), rng.Range(-0.8f, 0.8f)};
            sparks.push_back({origin, v, 0, rng.Range(0.8f, 1.4f)});
        }
        // No step in the loop header: a removal puts a spark not yet aged into slot i, and it must
        // be handled in this frame too.
        for (size_t i = 0; i < sparks.size();) {
            Spark& s = sparks[i];
            s.age += dt;
            // Velocity changes before position, so the move uses the new speed. A spark thrown up
            // at 4.5 tops out after 0.75 s, about 1.7 units up, and then falls.
            s.velocity.y -= 6 * dt;
            s.position += s.velocity * dt;
            if (s.age >= s.life) {
                // The last spark fills the gap, which avoids shifting the rest; their order has no
                // meaning here. If s is itself the last one, it is copied onto itself and then
                // popped. Don't use s after the pop.
                s = sparks.back();
                sparks.pop_back();
            } else {
                ++i;
            }
        }
        drawList->particles.clear();
        for (const Spark& s : sparks) {
            float t = s.age / s.life;
            // Expired sparks are gone by now, so t stays below 1. At half its life a spark has
            // size 0.135, green 0.55 and alpha 0.5.
            drawList->particles.push_back(
                {s.position, 0.18f * (1 - t * 0.5f), Color(1, 0.75f - 0.4f * t, 0.3f, 1 - t), 0});
        }
    }
};

// The HUD fills its bar and ring over a few seconds, then starts again.
class HudPulse : public Behaviour {
public:
    Ref<Image> bar, ring;
    Ref<Text> score;
    float t = 0;
    char digits[32] = {};
    void Update() override {
        t += Time::DeltaTime();
        // t itself is not wrapped, since the score below counts on from it. At t = 5 the bar
        // stands at 0.25, the ring at 0.75 and the score at 185.
        float f = std::fmod(t, 4.0f) / 4.0f;
        if (bar) bar->SetFillAmount(f);
        if (ring) ring->SetFillAmount(1 - f);
        if (score) {
            std::snprintf(digits, sizeof digits, "%d", static_cast<int>(t * 37));
            score->text = digits;
        }
    }
};

// Both anchors are the same point, so the element keeps its given size whatever the parent's size,
// and pos is an offset from that point. An anchor y of 1 is the top edge, hence the negative y of
// elements placed there.
RectTransform* UiRect(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetSize(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

void BuildHud(Light* lamp) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* canvasGo = GameObject::Create("HUD");
    canvasGo->AddComponent<Canvas>();
    Transform* root = canvasGo->transform();

    // A button that switches the lamp and shows its state in its colour.
    RectTransform* buttonRect = UiRect(root, "Lamp button", {1, 0}, {-200, 260}, {300, 120});
    auto* face = buttonRect->gameObject()->AddComponent<Image>();
    face->color = Color(0.95f, 0.65f, 0.2f, 1);
    auto* label = UiRect(buttonRect->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {300, 120})
                      ->gameObject()
                      ->AddComponent<Text>();
    // The words and the face colour start as the click handler sets them for a lit lamp, so the
    // lamp passed in has to be enabled at this point.
    label->text = "Lamp on";
    label->fontSize = 44;
    label->color = Color(0.1f, 0.1f, 0.15f, 1);
    // The label covers the whole 300 x 120 face, so it is left out of hit testing to let presses
    // reach the button.
    label->raycastTarget = false;
    auto* button = buttonRect->gameObject()->AddComponent<Button>();
    // The handler holds Refs and tests each one when clicked, because the lamp, face or label may
    // be gone by then.
    Ref<Light> lampRef(lamp);
    Ref<Image> faceRef(face);
    Ref<Text> labelRef(label);
    button->onClick.AddListener([lampRef, faceRef, labelRef] {
        Light* l = lampRef.Get();
        if (!l) return;
        l->SetEnabled(!l->Enabled());
        bool on = l->Enabled();
        if (Image* f = faceRef.Get()) f->color = on ? Color(0.95f, 0.65f, 0.2f, 1) : Color(0.45f, 0.5f, 0.6f, 1);
        if (Text* t = labelRef.Get()) t->text = on ? "Lamp on" : "Lamp off";
    });

    auto* back =
        UiRect(root, "Bar back", {0.5f, 1}, {0, -120}, {700, 44})->gameObject()->AddComponent<Image>();
    back->color = Color(0, 0, 0, 0.35f);
    // Smaller than its backing by 10 units at each end and 8 at top and bottom, which leaves a
    // dark rim around it.
    auto* bar = UiRect(root, "Bar", {0.5f, 1}, {0, -120}, {680, 28})->gameObject()->AddComponent<Image>();
    bar->color = Color(1, 0.8f, 0.2f, 1);
    bar->type = Image::Type::Filled;
    auto* ring = UiRect(root, "Ring", {1, 1}, {-110, -260}, {140, 140})->gameObject()->AddComponent<Image>();
    ring->color = Color(1, 1, 1, 0.85f);
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = Image::Top;
    auto* score = UiRect(root, "Score", {0.5f, 1}, {0, -210}, {600, 100})->gameObject()->AddComponent<Text>();
    score->fontSize = 80;
    score->color = Color(1, 1, 1, 1);
    auto* level = UiRect(root, "Level", {0, 1}, {200, -50}, {360, 60})->gameObject()->AddComponent<Text>();
    level->text = "关卡 Level 3";  // the font has no Chinese: those glyphs are skipped
    level->fontSize = 44;
    level->alignment = TextAnchor::MiddleLeft;
    level->color = Color(0.15f, 0.2f, 0.35f, 1);
    auto* pulse = canvasGo->AddComponent<HudPulse>();
    pulse->bar = bar;
    pulse->ring = ring;
    pulse->score = score;
}

// Each call makes a mesh and a material of its own, so recolouring one shape leaves the others
// alone. Pass transparent as true for a colour with alpha below 1, as the glass box does.
GameObject* Shape(const char* name, Mesh mesh, Color color, Vector3 pos, Quaternion rot = IdentityRotation(),
                  bool transparent = false) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPositionAndRotation(pos, rot);
    go->AddComponent<MeshFilter>(std::make_shared<Mesh>(std::move(mesh)));
    go->AddComponent<MeshRenderer>(std::make_shared<Material>(color, Shading::Lit, transparent));
    return go;
}

void BuildScene() {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 6.5f, -9});
    camGo->transform()->LookAt({0, 0.6f, 3});
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->farClipPlane = 60;
    cam->backgroundColor = Color(0.55f, 0.72f, 0.90f, 1);

    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Euler(50, -35, 0));
    sun->AddComponent<Light>()->intensity = 1.0f;

    Shape("Ground", primitives::Plane({14, 30}), Color(0.45f, 0.62f, 0.35f), {0, 0, 8});
    // Turned 90 degrees about x, the cylinder lies along z. Its centre height equals its radius of
    // 0.45, so it rests on the ground at y = 0.
    Shape("Stick", primitives::Cylinder(0.45f, 12, 32), Color(0.86f, 0.66f, 0.42f), {-2.2f, 0.45f, 6},
          Euler(90, 0, 0));
    auto* box = Shape("Spinning box", primitives::Box({1.4f, 1.4f, 1.4f}), Color(0.95f, 0.45f, 0.2f),
                      {1.4f, 1.2f, 1.5f});
    box->AddComponent<Spinner>();
    Shape("Ball", primitives::Sphere(0.8f, 32, 20), Color(0.25f, 0.45f, 0.9f), {1.8f, 0.8f, 5});
    Shape("Glass", primitives::Box({1.2f, 2.0f, 1.2f}), Color(0.7f, 0.9f, 1.0f, 0.35f), {-0.2f, 1.0f, 3.2f},
          Euler(0, 30, 0), true);

    auto* lampGo = GameObject::Create("Lamp");
    lampGo->transform()->SetPosition({0.6f, 1.6f, 4.0f});
    auto* lamp = lampGo->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->color = Color(1, 0.6f, 0.2f);
    lamp->intensity = 2.0f;
    lamp->range = 5;

    auto* fountain = GameObject::Create("Fountain");
    fountain->transform()->SetPosition({-0.6f, 0.1f, 7.5f});
    fountain->AddComponent<Fountain>();

    auto* label = GameObject::Create("Label");
    label->transform()->SetPosition({0.2f, 3.1f, 2.5f});
    auto* text = label->AddComponent<TextMesh>();
    text->text = "x3 Curlwood";
    text->fontSize = 5;
    text->color = Color(1, 0.95f, 0.3f, 1);
    text->billboard = true;

    auto* chipsGo = GameObject::Create("Chips");
    chipsGo->transform()->SetPositionAndRotation({-2.2f, 0.9f, 0.2f}, Euler(-60, 0, 0));
    auto* chips = chipsGo->AddComponent<ParticleSystem>();
    chips->startLifetime = {0.6f, 1.0f};
    chips->startSpeed = {1.5f, 2.5f};
    chips->startSize = {0.08f, 0.16f};
    chips->startColor = Color(0.95f, 0.8f, 0.55f, 1);
    chips->gravityModifier = 0.6f;
    chips->rateOverTime = 60;
    chips->radius = 0.2f;
    chips->simulationSpace = ParticleSimulationSpace::World;
    chips->randomSeed = 3;

    // The readout and the HUD button both refer to the lamp, so they are made after it.
    GameObject::Create("Input")->AddComponent<DemoInput>()->lamp = lamp;
    BuildHud(lamp);
}

}  // namespace

// Null comes back in two cases: a headless run, which is no error, and a failed open, which is
// logged here. A caller has to look at o.headless to tell them apart, as RunDemo does.
Window* OpenWindow(Engine& engine, const DemoOptions& o) {
    if (o.headless) return nullptr;
    WindowOptions wo;
    wo.title = "Curlwood";
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    // Hidden only when a screenshot is wanted and the frame count is fixed. With frames at 0 the
    // run lasts until the window closes, so it has to be visible.
    wo.hidden = !o.screenshotPath.empty() && o.frames > 0;
    std::string error;
    Window* window = Window::Open(engine, wo, &error);
    if (!window) Log::Error("cannot open the window: {}", error);
    return window;
}

int RunFrames(Engine& engine, int frames, double& seconds, Window* window, bool stats) {
    RenderReport report;
    const bool reporting = window && stats;
    auto start = std::chrono::steady_clock::now();
    int ran = 0;
    double stepSeconds = 0, stepMax = 0;
    for (; (frames == 0 || ran < frames) && !engine.QuitRequested(); ++ran) {
        engine.Step();
        stepSeconds += engine.LastStepSeconds();
        stepMax = std::max(stepMax, engine.LastStepSeconds());
        if (reporting) report.Add(window->GetRenderer().Stats());
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (reporting) report.PrintTotal();
    // The same measure as the browser page's step_ms_avg and step_ms_max.
    if (stats && ran > 0)
        std::printf("average step time: %.3f ms, longest %.3f ms, over %d frames (the game without drawing)\n",
                    stepSeconds * 1000.0 / ran, stepMax * 1000.0, ran);
    return ran;
}

int FinishRun(Window* window, const DemoOptions& o, int ran, double seconds) {
    int code = 0;
    if (!o.screenshotPath.empty()) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // Empty means no failure so far. A missing window or unread pixels fill it, and WritePng
        // is then skipped; a failed write ends in the same log line.
        std::string error;
        if (!window)
            error = "there is no window (headless run)";
        else if (!window->ReadWindowPixels(rgba, &w, &h))
            error = "no frame was rendered";
        if (error.empty() && ImageFile::WritePng(o.screenshotPath, w, h, rgba, &error)) {
            std::printf("screenshot: %s (%dx%d)\n", o.screenshotPath.c_str(), w, h);
        } else {
            Log::Error("screenshot \"{}\" failed: {}", o.screenshotPath, error);
            code = 3;
        }
    }
    // With no frame run there is no average, and the division below needs ran above zero. 2 s over
    // 120 frames prints 16.667 ms.
    if (o.stats && ran > 0) {
        std::string where = window
                                ? std::to_string(window->PixelWidth()) + "x" +
                                      std::to_string(window->PixelHeight()) + ", " + window->GlRendererName()
                                : "headless";
        std::printf("average frame time: %.3f ms over %d frames (%s)\n", seconds * 1000.0 / ran, ran,
                    where.c_str());
    }
    return code;
}

namespace {

// RunDemo matches name against DemoOptions::scene and calls build once the engine exists. A new
// row in the table below is enough for a scene to be found and to be listed in the unknown-demo
// message.
struct DemoScene {
    const char* name;
    void (*build)();
};

// Every viewer scene --demo can name.
constexpr DemoScene kScenes[] = {
    {"scene", BuildScene},       // the renderer's test bench
    {"roll", BuildRollScene},    // the roll on its stick
    {"ad", BuildHouseAdScene},   // the house ad of the local ad network
    {"level", BuildLevelScene},  // the shipped segments end to end
};

}  // namespace

int RunDemo(const DemoOptions& o) {
    const DemoScene* scene = nullptr;
    for (const DemoScene& s : kScenes)
        if (o.scene == s.name) scene = &s;
    if (!scene) {
        std::string names;
        for (const DemoScene& s : kScenes) names += std::string(names.empty() ? "" : ", ") + s.name;
        Log::Error("unknown demo \"{}\" (the demos are: {})", o.scene, names);
        return 2;
    }
    if (o.headless && !o.screenshotPath.empty()) {
        Log::Error("--screenshot needs a window; it cannot be combined with --headless");
        return 2;
    }
    EngineConfig config;
    config.headless = o.headless;
    config.fixedDeltaTime = o.fixedDt;
    Engine engine(config);
    Window* window = OpenWindow(engine, o);
    if (!o.headless && !window) return 1;

    // The builders create their objects in the running engine, so this has to follow its
    // construction and come before the first frame.
    scene->build();
    double seconds = 0;
    // A positive count is used as given. Otherwise a headless run stops after 600 frames, since it
    // has no window to close, and a windowed one gets 0 and goes on until quit.
    int ran = RunFrames(engine, o.frames > 0 ? o.frames : (o.headless ? 600 : 0), seconds, window, o.stats);
    return FinishRun(window, o, ran, seconds);
}

}  // namespace curlwood
