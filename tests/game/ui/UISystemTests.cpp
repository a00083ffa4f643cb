// The UI system's bookkeeping: one form per type, the first request's
// callback and data, forms that cannot open or close, stacking by group and
// in depth before the UI camera, and the quiet front door without a system.
#include "engine/render/Camera.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/core/Framework.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"
#include "tests/game/ui/UiFormWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using curlwood::test::RecordingForm;
using curlwood::test::RecordingListener;

// Forms are asked for by type number through UIUtility, and the tests check what the system then
// reports. A request does not open a form at once: the type counts as opening while its template
// loads, so the tests step a few frames before expecting it open. RecordingForm keeps what its own
// hooks were given, RecordingListener counts the system's events and LogCapture holds the messages
// logged while it lives. The stacking tests compare the canvases of the open forms instead.
class UISystemTest : public curlwood::test::BareFormsFixture {
protected:
    void OpenAndWait(int formType) {
        UIUtility::OpenForm(formType);
        StepFrames(4);
        ASSERT_TRUE(UIUtility::IsFormOpened(formType)) << formType;
    }
    float PlaneDistance(int formType) const {
        auto* logic = UIUtility::GetForm(formType);
        // A form that is not open gives -1, which matches none of the distances expected below.
        return logic ? logic->GetUIForm()->Canvas()->PlaneDistance() : -1;
    }
};

TEST_F(UISystemTest, AnUnknownFormLogsItsNumberOnEveryAttemptAndNothingOpens) {
    engine::LogCapture log;
    RecordingListener events;
    UIUtility::OpenForm(99);
    // The first attempt must not leave the type marked as opening, or this one would be ignored
    // without a message.
    UIUtility::OpenForm(99);
    EXPECT_FALSE(UIUtility::IsFormOpenedOrOpening(99));
    StepFrames(4);
    int messages = 0;
    // Each comparison adds 1 when the entry holds the text, which says that UI 99 cannot be
    // opened.
    for (const std::string& e : log.Errors()) messages += e.find("无法打开UI: 99") != std::string::npos;
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(events.Count("OnFormOpened"), 0);

    std::string asset;
    int depth = 0;
    // The lookup fails, yet still fills both outputs with fallback values.
    EXPECT_FALSE(UIConfig::GetUiAssetNameAndDepth(99, asset, depth));
    EXPECT_EQ(asset, "ErrorForm");
    EXPECT_EQ(depth, 6);
}

TEST_F(UISystemTest, OpeningTwiceBeforeTheLoadOpensOneFormWithTheFirstRequestsCallbackAndData) {
    RecordingListener events;
    int first = 0, second = 0;
    framework::UIFormLogic* opened = nullptr;
    UIUtility::OpenForm(
        FormType::TitleForm,
        [&](framework::UIFormLogic* f) {
            ++first;
            opened = f;
        },
        std::string("first"));
    UIUtility::OpenForm(
        FormType::TitleForm, [&](framework::UIFormLogic*) { ++second; }, std::string("second"));
    // Between the request and the end of the load the type is opening: it counts for this question
    // but not for IsFormOpened, and there is no form to get.
    EXPECT_TRUE(UIUtility::IsFormOpenedOrOpening(FormType::TitleForm));
    EXPECT_FALSE(UIUtility::IsFormOpened(FormType::TitleForm));
    EXPECT_EQ(UIUtility::GetForm(FormType::TitleForm), nullptr);  // still opening
    StepFrames(4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(events.Count("OnFormOpened"), 1);
    auto* form = UIUtility::GetForm<RecordingForm>(FormType::TitleForm);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(opened, form);
    EXPECT_EQ(form->opens, std::vector<std::string>{"first"});
    // One open form in group "3", so the second request did not create another instance behind the
    // first.
    EXPECT_EQ(Framework::UI()->OpenCount("3"), 1);

    // Already open: ignored, the new callback never runs.
    UIUtility::OpenForm(FormType::TitleForm, [&](framework::UIFormLogic*) { ++second; });
    StepFrames(4);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(events.Count("OnFormOpened"), 1);
    EXPECT_EQ(form->opens.size(), 1u);
}

TEST_F(UISystemTest, OpenDataOfAnyKindReachesTheOpenHookAndACallbackAloneCarriesNone) {
    // The data stands where the callback goes in the next call, so a string has to be told from a
    // callable.
    UIUtility::OpenForm(FormType::ScoreForm, std::string("data only"));
    int called = 0;
    UIUtility::OpenForm(FormType::CoinInfoForm, [&](framework::UIFormLogic*) { ++called; });
    StepFrames(4);
    auto* score = UIUtility::GetForm<RecordingForm>(FormType::ScoreForm);
    auto* coins = UIUtility::GetForm<RecordingForm>(FormType::CoinInfoForm);
    ASSERT_TRUE(score && coins);
    EXPECT_EQ(score->opens, std::vector<std::string>{"data only"});
    EXPECT_EQ(coins->opens, std::vector<std::string>{""});
    EXPECT_EQ(called, 1);
}

TEST_F(UISystemTest, ClosingAFormStillLoadingIsRefusedAndTheFormOpensAndStaysOpen) {
    RecordingListener events;
    UIUtility::OpenForm(FormType::TitleForm);
    engine::LogCapture log;
    UIUtility::CloseForm(FormType::TitleForm);
    EXPECT_TRUE(log.Contains("正在打开的界面无法关闭 form type 4", engine::LogLevel::Error));
    StepFrames(4);
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::TitleForm));
    // A refused close is not kept for later: four more frames after the opening the form is still
    // there.
    StepFrames(4);
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::TitleForm));
    EXPECT_EQ(events.Count("OnFormClosed"), 0);
}

TEST_F(UISystemTest, AFormClosedFromItsOpenCallbackIsClosedAndTheInstanceIsReused) {
    RecordingListener events;
    // By the time the callback runs the form counts as open, so this close is accepted, unlike one
    // made while it is still loading.
    UIUtility::OpenForm(FormType::ControlTipForm,
                        [](framework::UIFormLogic*) { UIUtility::CloseForm(FormType::ControlTipForm); });
    StepFrames(4);
    EXPECT_FALSE(UIUtility::IsFormOpenedOrOpening(FormType::ControlTipForm));
    EXPECT_EQ(events.Count("OnFormClosed"), 1);
    // The closed instance stays with its group, ready for the next request.
    EXPECT_EQ(Framework::UI()->ClosedCount("3"), 1);

    OpenAndWait(FormType::ControlTipForm);
    auto* form = UIUtility::GetForm<RecordingForm>(FormType::ControlTipForm);
    ASSERT_NE(form, nullptr);
    // One init but two opens: set-up that belongs to the instance runs once, and whatever must be
    // fresh has to be done on each open.
    EXPECT_EQ(form->inits, 1);
    EXPECT_EQ(form->opens.size(), 2u);
    EXPECT_EQ(form->closes, 1);
    UIUtility::CloseForm(FormType::ControlTipForm);
    UIUtility::CloseForm(FormType::ControlTipForm);  // closed: nothing happens
    StepFrames(2);
    // One event for the close in the callback and one for the close here; the repeated close adds
    // none.
    EXPECT_EQ(events.Count("OnFormClosed"), 2);
}

TEST_F(UISystemTest, AFailedLoadReturnsTheTypeToClosedWithoutItsCallbackAndItCanBeAskedAgain) {
    // Taking the template away before the request makes the load fail.
    std::filesystem::remove(assets.Root() / "Game/UI/Form/RetryForm.prefab.json");
    RecordingListener events;
    int called = 0;
    engine::LogCapture log;
    UIUtility::OpenForm(FormType::RetryForm, [&](framework::UIFormLogic*) { ++called; });
    StepFrames(4);
    // A type left as opening would have its later requests ignored, so a failure has to clear that
    // state.
    EXPECT_FALSE(UIUtility::IsFormOpenedOrOpening(FormType::RetryForm));
    EXPECT_EQ(called, 0);
    EXPECT_EQ(events.Count("OnFormOpened"), 0);
    EXPECT_TRUE(log.Contains("RetryForm.prefab.json", engine::LogLevel::Error));

    // With the template back, the same request succeeds, so the earlier failure is not remembered.
    // The single callback comes from this second request.
    WriteForm("RetryForm");
    UIUtility::OpenForm(FormType::RetryForm, [&](framework::UIFormLogic*) { ++called; });
    StepFrames(4);
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::RetryForm));
    EXPECT_EQ(called, 1);
}

TEST_F(UISystemTest, FormsStackByTheirGroupsNumber) {
    // Opened top first, so only the groups can put them in order.
    for (int type : {FormType::MaskForm, FormType::LoadingForm, FormType::TitleForm, FormType::BlackBgForm,
                     FormType::ControlForm})
        UIUtility::OpenForm(type);
    StepFrames(4);
    const int bottomUp[] = {FormType::ControlForm, FormType::BlackBgForm, FormType::TitleForm,
                            FormType::LoadingForm, FormType::MaskForm};
    // Matched by position with bottomUp. These are names, not indexes, and none of the forms
    // opened here is in a group "5".
    const char* groups[] = {"1", "2", "3", "4", "6"};
    for (int i = 0; i < 5; ++i) {
        auto* logic = UIUtility::GetForm(bottomUp[i]);
        ASSERT_NE(logic, nullptr) << bottomUp[i];
        EXPECT_EQ(logic->GetUIForm()->UIGroupName(), groups[i]);
        // The lowest form has nothing below it to compare with.
        if (i == 0) continue;
        auto* below = UIUtility::GetForm(bottomUp[i - 1])->GetUIForm()->Canvas();
        EXPECT_TRUE(engine::Canvas::DrawsAbove(logic->GetUIForm()->Canvas(), below)) << bottomUp[i];
        // The distance is measured from the UI camera, so a form in front has the smaller one.
        EXPECT_LT(PlaneDistance(bottomUp[i]), PlaneDistance(bottomUp[i - 1])) << bottomUp[i];
    }
}

TEST_F(UISystemTest, OpenFormsAreSpreadOverTheUICamerasDepthAndRespacedAfterAClose) {
    const float far = UIUtility::GetUICamera()->farClipPlane;
    ASSERT_FLOAT_EQ(far, 1000);
    OpenAndWait(FormType::ScoreForm);
    EXPECT_FLOAT_EQ(PlaneDistance(FormType::ScoreForm), 1000);  // alone: the full distance

    for (int type : {FormType::ControlForm, FormType::BlackBgForm, FormType::MaskForm}) OpenAndWait(type);
    // The far distance is shared out in equal steps from the bottom form up. With four open, the
    // step is 1000 / 4 = 250, giving 1000, 750, 500 and 250.
    EXPECT_FLOAT_EQ(PlaneDistance(FormType::ControlForm), 1000);
    EXPECT_FLOAT_EQ(PlaneDistance(FormType::BlackBgForm), 750);
    // Opened first, but third from the bottom by its group, so its distance drops from 1000 to 500
    // as the others open.
    EXPECT_FLOAT_EQ(PlaneDistance(FormType::ScoreForm), 500);
    EXPECT_FLOAT_EQ(PlaneDistance(FormType::MaskForm), 250);

    UIUtility::CloseForm(FormType::BlackBgForm);
    // No frame is stepped after the close, so the new spacing must be in place when CloseForm
    // returns. Three forms are left, at 1000, 2/3 of it and 1/3 of it.
    EXPECT_FLOAT_EQ(PlaneDistance(FormType::ControlForm), 1000);
    EXPECT_NEAR(PlaneDistance(FormType::ScoreForm), 1000.0f * 2 / 3, 1e-3);
    EXPECT_NEAR(PlaneDistance(FormType::MaskForm), 1000.0f / 3, 1e-3);
}

TEST_F(UISystemTest, WithoutTheSystemEveryOperationQuietlyDoesNothing) {
    SystemEntry::RemoveSystem(SystemID::UISystem);
    StepFrames(1);
    engine::LogCapture log;
    int called = 0;
    UIUtility::OpenForm(FormType::TitleForm, [&](framework::UIFormLogic*) { ++called; });
    UIUtility::CloseForm(FormType::TitleForm);
    UIUtility::ShowBlackMask(0.2f);
    UIUtility::HideBlackMask(0);
    UIUtility::EnableUIBlock(true);
    StepFrames(4);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(UIUtility::IsFormOpened(FormType::TitleForm));
    EXPECT_FALSE(UIUtility::IsFormOpenedOrOpening(FormType::TitleForm));
    EXPECT_EQ(UIUtility::GetForm(FormType::TitleForm), nullptr);
    EXPECT_FALSE(UIUtility::IsUIBlockEnabled());
    // A missing system is not treated as an error, unlike an unknown form: requests are dropped
    // and questions get "closed", null or false.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(UISystemTest, TheCentreOfACamerasViewIsTheCentreOfTheLayout) {
    auto* go = engine::GameObject::Create("Camera");
    auto* camera = go->AddComponent<engine::Camera>();
    // Away from the origin, so the result is right only if the camera's own position is taken into
    // account.
    go->transform()->SetPosition({3, 2, 1});
    // A point straight ahead of the camera projects to the middle of its view at any distance,
    // here half of 1080 by 1920.
    engine::Vector2 p = UIUtility::GetUIPositionFromWorldPosition(
        go->transform()->Position() + go->transform()->Forward() * 10.0f, camera);
    EXPECT_NEAR(p.x, 540, 1e-2);
    EXPECT_NEAR(p.y, 960, 1e-2);
    // Without a camera there is nothing to project with, and the answer is the zero position.
    EXPECT_EQ(UIUtility::GetUIPositionFromWorldPosition({0, 0, 10}, nullptr), engine::Vector2(0, 0));
}

}  // namespace
