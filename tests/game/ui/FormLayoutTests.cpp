// The layout of every form, on the 9:16 screen the layout is drawn for and
// on a tall 9:20 phone: no element covers another, none covers the shovel,
// the roll or the stick ahead while they matter, and no text is smaller
// than 40 units of the 1080-wide canvas.
//
// An element is what the eye takes as one thing: a UI object placed on its
// own (a pill with its label, a button, a text with its shadow). Frames that
// only fill their parent (Points, a form's full-screen holder) are looked
// through; full-screen backdrops and touch areas are no elements.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/FormType.h"
#include "game/ui/LevelPassedForm.h"
#include "game/ui/RetryForm.h"
#include "game/ui/ScoreForm.h"
#include "game/ui/SettingButtonForm.h"
#include "game/ui/UIConfig.h"
#include "tests/game/ui/HudFormTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace game;

// Opens the real forms at two screen heights, turns each form's object tree into a flat list of
// named rectangles, and compares these with each other and with the regions where play happens.
// The helpers build on one another: a graphic counts if it shows, its extent is joined with those
// of its children, and CollectElements decides which objects stand as elements and which are
// looked through. The fixture sets the global canvas size for each test and puts it back
// afterwards. Forms need time to slide and pop into place, so the tests step the clock before they
// measure.
struct Aspect {
    const char* name;
    float height;  ///< canvas units at 1080 wide
};

// The name is the path from the form down to the object, so a failure message says which object to
// look for; the rectangle is in canvas units.
struct Element {
    std::string name;
    engine::Rect rect;
};

/// A screen region, in fractions of the canvas (x across, y up).
struct Zone {
    const char* name;
    float x0, y0, x1, y1;
};
// Where the game happens on screen (the camera keeps these fractions on any
// phone shape, as the canvas is as wide as the view): the shovel standing on
// the stick, the roll growing in front of it, and the stick ahead where
// blocks, walls and coins come into view.
constexpr Zone kShovel{"the shovel", 0.33f, 0.47f, 0.62f, 0.66f};
// Shares the band from 0.60 to 0.66 with the shovel's region. That does no harm, since regions are
// compared with elements and not with each other.
constexpr Zone kRoll{"the roll", 0.36f, 0.60f, 0.66f, 0.74f};
constexpr Zone kAhead{"the stick ahead", 0.52f, 0.74f, 0.82f, 0.88f};

// An empty rectangle adds nothing, which lets Drawn start from a default one. Without the two
// early returns, joining an empty rectangle at the origin with one at (100, 200) would stretch the
// result down to (0, 0).
engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    if (b.width <= 0 || b.height <= 0) return a;
    if (a.width <= 0 || a.height <= 0) return b;
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string Describe(const engine::Rect& r) {
    return "x " + std::to_string(static_cast<int>(r.x)) + ".." + std::to_string(static_cast<int>(r.x + r.width)) +
           ", y " + std::to_string(static_cast<int>(r.y)) + ".." + std::to_string(static_cast<int>(r.y + r.height));
}

// Both sides have to be positive before they are multiplied: two rectangles apart in both
// directions give two negative numbers, whose product would look like an overlap. Spans 0..100 and
// 60..160 overlap by 40; spans that only touch give 0.
float OverlapArea(const engine::Rect& a, const engine::Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Decides whether a graphic can be seen. An almost transparent one does not count, a text counts
// when it has letters, and of the other graphics only images do.
bool Shows(const engine::Graphic* g) {
    if (!g->IsActiveAndEnabled() || g->DrawColor().a <= 0.01f || g->DrawsNothing()) return false;
    if (auto* t = dynamic_cast<const engine::Text*>(g)) return !t->text.empty();
    return dynamic_cast<const engine::Image*>(g) != nullptr;
}

/// Where a text's letters go: its rectangle, widened to the laid-out line
/// when the words run past it (they are drawn, not clipped).
engine::Rect TextExtent(const engine::Text& t, engine::Rect box) {
    engine::Font* font = engine::Font::Default();
    if (!font) return box;
    // The glyphs themselves are not needed, only the width that Layout returns; the buffer is
    // static so that it can be reused from call to call.
    static std::vector<engine::GlyphQuad> glyphs;
    float width = font->Layout(t.text, engine::TextAlignment::Center, glyphs).x * t.fontSize / font->PixelHeight();
    if (width <= box.width) return box;
    // Depends on the alignment values running left, centre, right within each row of three; a
    // different order in the enum would widen the rectangle to the wrong side.
    int column = static_cast<int>(t.alignment) % 3;  // left, centre, right
    // The extra width goes where the alignment lets the words run out. A 600 wide line centred in
    // a box of 400 at x 340 starts at 340 - 100 = 240 and ends at 840.
    float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - width) * 0.5f : box.x + box.width - width;
    return {x, box.y, width, box.height};
}

/// The drawn extent of the object and everything under it.
engine::Rect Drawn(const engine::GameObject* go) {
    engine::Rect r;
    // Returns before looking at the children, so an inactive object hides its whole subtree from
    // the measurement.
    if (!go->ActiveSelf()) return r;
    for (const auto& c : go->Components())
        if (auto* g = dynamic_cast<const engine::Graphic*>(c.get()); g && Shows(g))
            if (auto* rt = go->GetComponent<engine::RectTransform>()) {
                auto* text = dynamic_cast<const engine::Text*>(g);
                r = Union(r, text ? TextExtent(*text, rt->CanvasRect()) : rt->CanvasRect());
            }
    for (const engine::Transform* child : go->transform()->Children()) r = Union(r, Drawn(child->gameObject()));
    return r;
}

// Anchors at opposite corners with no size difference give the object the size of its parent, so
// it is a frame that says nothing about where its content sits.
bool FillsParent(const engine::GameObject* go) {
    auto* rt = go->GetComponent<engine::RectTransform>();
    return rt && rt->AnchorMin() == engine::Vector2(0, 0) && rt->AnchorMax() == engine::Vector2(1, 1) &&
           rt->SizeDelta() == engine::Vector2(0, 0);
}

// Looks at the object's own components and not at its children. This is what separates a picture
// that covers the screen from an empty holder around smaller elements.
bool HasOwnGraphic(const engine::GameObject* go) {
    for (const auto& c : go->Components())
        if (auto* g = dynamic_cast<const engine::Graphic*>(c.get()); g && Shows(g)) return true;
    return false;
}

// Walks the children of an object and either adds a child as one element, looks through it, or
// leaves it out. Once a child is added its own children are not visited, so a button and its label
// stay one element and are never reported as covering each other.
void CollectElements(const engine::GameObject* go, const std::string& prefix, float screenArea,
                     std::vector<Element>& out) {
    for (const engine::Transform* t : go->transform()->Children()) {
        const engine::GameObject* child = t->gameObject();
        if (!child->ActiveSelf()) continue;
        std::string name = prefix + "/" + child->Name();
        engine::Rect r = Drawn(child);
        // On the 1080 by 1920 canvas the limit is 0.8 * 2,073,600 = 1,658,880 square units. A
        // child this large with a graphic of its own is left out together with what is below it;
        // one without a graphic is looked through.
        if (r.width * r.height >= 0.8f * screenArea) {
            // A backdrop or a touch area, or a frame holding elements of its own.
            if (!HasOwnGraphic(child)) CollectElements(child, name, screenArea, out);
            continue;
        }
        if (FillsParent(child) && !HasOwnGraphic(child)) {
            CollectElements(child, name, screenArea, out);
            continue;
        }
        // Drops children that draw nothing, whose extent is empty, along with anything no more
        // than a unit wide or high.
        if (r.width > 1 && r.height > 1) out.push_back({name, r});
    }
}

// Runs each test once for each screen shape; GetParam gives the shape, whose height also scales
// the regions and the screen area.
class FormLayoutTest : public curlwood::test::HudFormsFixture, public testing::WithParamInterface<Aspect> {
protected:
    void SetUp() override {
        HudFormsFixture::SetUp();
        // The size is set after the base fixture is up and before any form opens, and the frame
        // that follows lets the new size take effect.
        engine::Canvas::SetScreenSize({1080, GetParam().height});
        StepFrames(1);
    }
    void TearDown() override {
        HudFormsFixture::TearDown();
        // The screen size is static and outlives the fixture, so the standard size is restored for
        // the tests that run later in the same process.
        engine::Canvas::SetScreenSize({1080, 1920});
    }
    float Height() const { return GetParam().height; }

    // Opens the form and waits up to ten frames for it. The result is null if the form did not
    // open, so callers check it before they measure.
    engine::GameObject* FormObject(int type) {
        game::UIUtility::OpenForm(type);
        for (int i = 0; i < 10 && !game::UIUtility::IsFormOpened(type); ++i) StepFrames(1);
        framework::UIFormLogic* logic = game::UIUtility::GetForm(type);
        return logic ? logic->gameObject() : nullptr;
    }

    /// The elements of the open forms, on screen (off-screen places are where things hide).
    std::vector<Element> Elements(std::initializer_list<int> types) {
        std::vector<Element> all;
        for (int type : types) {
            framework::UIFormLogic* logic = game::UIUtility::GetForm(type);
            // A form that is not open is passed over, so a caller can name the whole HUD even when
            // some of its forms are closed in that phase.
            if (!logic) continue;
            std::vector<Element> mine;
            CollectElements(logic->gameObject(), logic->gameObject()->Name(), 1080 * Height(), mine);
            for (const Element& e : mine)
                if (OverlapArea(e.rect, {0, 0, 1080, Height()}) > 0) all.push_back(e);
        }
        return all;
    }

    // Compares each pair once and each element with each region. One square unit of overlap is
    // allowed, so that rounding at touching edges does not fail the test.
    void ExpectApart(const std::vector<Element>& elements, std::initializer_list<Zone> zones) {
        for (size_t i = 0; i < elements.size(); ++i) {
            for (size_t j = i + 1; j < elements.size(); ++j)
                EXPECT_LE(OverlapArea(elements[i].rect, elements[j].rect), 1.0f)
                    << elements[i].name << " covers " << elements[j].name << " (" << Describe(elements[i].rect)
                    << " and " << Describe(elements[j].rect) << ")";
            for (const Zone& z : zones) {
                // Turns the fractions into canvas units. On the 9:16 canvas the shovel's region
                // runs from x 356.4 to 669.6 and from y 902.4 to 1267.2; on the taller one the x
                // range is the same and the y range grows with the height.
                engine::Rect zr{z.x0 * 1080, z.y0 * Height(), (z.x1 - z.x0) * 1080, (z.y1 - z.y0) * Height()};
                EXPECT_LE(OverlapArea(elements[i].rect, zr), 1.0f) << elements[i].name << " covers " << z.name;
            }
        }
    }

    // Walks the whole tree with a stack of its own and does not ask whether an object is active,
    // so a text that is hidden at the moment has to be large enough too.
    void ExpectReadableTexts(std::initializer_list<int> types) {
        for (int type : types) {
            framework::UIFormLogic* logic = game::UIUtility::GetForm(type);
            if (!logic) continue;
            std::vector<const engine::GameObject*> stack{logic->gameObject()};
            while (!stack.empty()) {
                const engine::GameObject* go = stack.back();
                stack.pop_back();
                if (auto* t = go->GetComponent<engine::Text>(); t && !t->text.empty()) {
                    EXPECT_GE(t->fontSize, 40) << go->Name() << " \"" << t->text << "\" in form " << type;
                }
                for (const engine::Transform* c : go->transform()->Children()) stack.push_back(c->gameObject());
            }
        }
    }
};

// Takes the forms from the configuration table, so a form added there is tested without a change
// here. Each form is opened alone and closed again before the next one, and no play regions are
// passed because not all forms appear during play.
TEST_P(FormLayoutTest, EveryFormTemplateKeepsItsElementsApartAndItsTextsReadable) {
    for (const auto& [type, info] : UIConfig::UiAssetInfoDic()) {
        SCOPED_TRACE(info.assetName);
        ASSERT_NE(FormObject(type), nullptr);
        StepSeconds(1.6f);  // pops and slides settle
        ExpectApart(Elements({type}), {});
        ExpectReadableTexts({type});
        game::UIUtility::CloseForm(type);
        StepFrames(1);
    }
}

TEST_P(FormLayoutTest, TheHudStaysOffTheShovelTheRollAndTheStickAheadInEveryPhase) {
    for (int type : {FormType::TitleForm, FormType::SettingButtonForm, FormType::CoinInfoForm, FormType::ScoreForm,
                     FormType::LevelProgressForm}) {
        ASSERT_NE(FormObject(type), nullptr);
    }
    // A function and not a stored list, because the elements move between phases and have to be
    // measured again at each check.
    auto hud = [&] {
        return Elements({FormType::TitleForm, FormType::SettingButtonForm, FormType::CoinInfoForm,
                         FormType::ScoreForm, FormType::LevelProgressForm, FormType::ControlTipForm});
    };
    auto readable = [&] {
        ExpectReadableTexts({FormType::TitleForm, FormType::SettingButtonForm, FormType::CoinInfoForm,
                             FormType::ScoreForm, FormType::LevelProgressForm, FormType::ControlTipForm});
    };

    {
        SCOPED_TRACE("ready, level 4, settings open");
        SetLevel(4);
        Fire<OnGameReadyEventArgs>();
        StepSeconds(1.0f);
        auto* settings = game::UIUtility::GetForm<SettingButtonForm>(FormType::SettingButtonForm);
        ASSERT_NE(settings, nullptr);
        settings->OnSettingButtonClicked();
        StepSeconds(0.5f);
        // Before the run starts only the shovel has to be in view; the roll and the stick ahead
        // are added in the running phases below.
        ExpectApart(hud(), {kShovel});
        readable();
        // Folds the panel again, so the running phase is measured with the settings closed.
        settings->OnSettingButtonClicked();
        StepSeconds(0.5f);
    }
    {
        SCOPED_TRACE("running, level 4");
        Fire<OnGameStartedEventArgs>();
        StepSeconds(1.0f);
        ExpectApart(hud(), {kShovel, kRoll, kAhead});
        readable();
    }
    {
        SCOPED_TRACE("ready and running, level 1, with the control hint");
        // The level is set before the ready event because the forms choose their layout for the
        // level when that event arrives.
        SetLevel(1);
        Fire<OnGameReadyEventArgs>();
        ASSERT_NE(FormObject(FormType::ControlTipForm), nullptr);
        // The control hint closes itself after about five seconds. The two waits of one second
        // keep it open through both checks below.
        StepSeconds(1.0f);
        ExpectApart(hud(), {kShovel});
        Fire<OnGameStartedEventArgs>();
        StepSeconds(1.0f);
        ExpectApart(hud(), {kShovel, kRoll, kAhead});
        readable();
    }
}

TEST_P(FormLayoutTest, TheResultFormsKeepClearOfTheHudThatStaysWithThem) {
    for (int type :
         {FormType::SettingButtonForm, FormType::CoinInfoForm, FormType::ScoreForm, FormType::LevelProgressForm}) {
        ASSERT_NE(FormObject(type), nullptr);
    }
    SetLevel(4);
    Fire<OnGameReadyEventArgs>();
    Fire<OnGameStartedEventArgs>();
    StepSeconds(1.0f);
    {
        SCOPED_TRACE("revive offer");
        Fire<OnShovelBrokenEventArgs>(nullptr);
        auto* score = game::UIUtility::GetForm<ScoreForm>(FormType::ScoreForm);
        ASSERT_NE(score, nullptr);
        // The fixture fires events but runs no revive flow, so the test itself switches the score
        // to its revive layout and brings back the settings button.
        score->ShowReviveStyle();
        auto* settings = game::UIUtility::GetForm<SettingButtonForm>(FormType::SettingButtonForm);
        settings->SettingButtonShow();
        ASSERT_NE(FormObject(FormType::RetryForm), nullptr);
        StepSeconds(1.0f);
        // This deduces to a std::initializer_list whose values live as long as the variable, so it
        // can be passed to both checks.
        const auto all = {FormType::RetryForm, FormType::ScoreForm, FormType::SettingButtonForm,
                          FormType::CoinInfoForm, FormType::LevelProgressForm};
        ExpectApart(Elements(all), {});
        ExpectReadableTexts(all);
        // Ends the revive offer and puts the score back in its running layout, so the level-passed
        // part starts from a resumed run and not from the broken state.
        game::UIUtility::CloseForm(FormType::RetryForm);
        Fire<OnShovelRepairEventArgs>(nullptr);
        score->ShowGameStartStyle();
        StepSeconds(1.0f);
    }
    {
        SCOPED_TRACE("level passed, a new best");
        Fire<OnLevelPassedEventArgs>();
        LevelPassedForm::OpenParameter p;
        // Long numbers and a new best fill the form: the texts get wide and the new-best mark is
        // shown, so the check sees a crowded layout.
        p.coinsWon = 123;
        p.score = 45678;
        p.bestScore = 45678;
        p.newBest = true;
        game::UIUtility::OpenForm(FormType::LevelPassedForm, std::move(p));
        // Waits a second beyond the moment the next button is due, so the button is among the
        // elements that are compared.
        StepSeconds(LevelPassedForm::kNextBeatSeconds + 1.0f);
        const auto all = {FormType::LevelPassedForm, FormType::ScoreForm, FormType::SettingButtonForm,
                          FormType::CoinInfoForm, FormType::LevelProgressForm};
        ExpectApart(Elements(all), {});
        ExpectReadableTexts(all);
    }
}

// 1080 by 1920 is 9:16 and 1080 by 2400 is 9:20. The last argument names each run after its shape;
// gtest accepts only letters, digits and underscores there, so the names are spelled out.
INSTANTIATE_TEST_SUITE_P(PhoneShapes, FormLayoutTest,
                         testing::Values(Aspect{"NineBySixteen", 1920}, Aspect{"NineByTwenty", 2400}),
                         [](const testing::TestParamInfo<Aspect>& info) { return std::string(info.param.name); });

}  // namespace
