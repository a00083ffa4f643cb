#include "game/rules/LevelPassedSystem.h"

#include "engine/core/Log.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/rules/ScoreSystem.h"
#include "game/services/AdvertisementUtility.h"
#include "game/services/ReportEventUtility.h"
#include "game/ui/FormType.h"
#include "game/ui/LevelPassedForm.h"
#include "game/ui/UIUtility.h"

#include <algorithm>

namespace game {

using engine::WaitForSeconds;

void LevelPassedSystem::OnAdd() {
    currentLevel = CommonUtility::CurrentLevel();
    ReportEventUtility::ReportLevelVictory(currentLevel);

    auto* data = SystemEntry::GetSystem<GameDataSystem>(SystemID::GameDataSystem);
    auto* score = SystemEntry::GetSystem<ScoreSystem>(SystemID::ScoreSystem);
    LevelPassedForm::OpenParameter parameter;
    parameter.coinsWon = std::max(0, CommonUtility::CoinCount() - coinsAtRunStart);
    if (score) parameter.score = score->TotalScore();
    // Beaten only by a higher total, as the save keeps it.
    parameter.newBest = score && score->TotalScore() > CommonUtility::BestScore();
    if (data && score) {
        data->Data().level += 1;
        // Saves by itself when the best score is beaten; the save below
        // then writes the same record again, which costs nothing to trust.
        data->TryUpdateBestScore(score->TotalScore());
        data->SaveData();
    } else {
        engine::Log::Warning("Level {} passed without the saved game or the score: the level stays",
                             currentLevel);
    }
    if (auto* ev = Framework::Event()) ev->Fire(this, OnLevelPassedEventArgs::Create());

    parameter.bestScore = CommonUtility::BestScore();
    engine::Handle<LevelPassedSystem> self(this);
    parameter.onClickNext = [self] {
        if (LevelPassedSystem* system = self.Get()) system->StartNextLevel();
    };
    UIUtility::OpenForm(FormType::LevelPassedForm, std::move(parameter));
    UIUtility::OpenForm(FormType::BlackBgForm);
}

void LevelPassedSystem::StartNextLevel() {
    // A second tap on the next button while the fade runs must not load twice.
    if (nextLevelStarted || !avaliable) return;
    nextLevelStarted = true;
    CommonUtility::StartCoroutine(NextLevel(engine::Handle<LevelPassedSystem>(this)));
}

engine::Routine LevelPassedSystem::NextLevel(engine::Handle<LevelPassedSystem> system) {
    // Read while the system surely lives: the removal below lets it go.
    const int passedLevel = system ? system->currentLevel : 0;
    UIUtility::ShowBlackMask(kNextLevelFadeTime);
    co_await WaitForSeconds(kNextLevelFadeTime);

    UIUtility::CloseForm(FormType::BlackBgForm);
    UIUtility::CloseForm(FormType::LevelPassedForm);
    if (LevelPassedSystem* s = system.Get()) SystemEntry::RemoveSystem(s);

    if (ShowsInterstitialAfter(passedLevel) && AdvertisementUtility::CanShowInterstitialAd()) {
        engine::Log::Info("Level {} passed: interstitial before the next level", passedLevel);
        AdvertisementUtility::ShowInterstitialAd([] { CommonUtility::RestartGame(); });
    } else {
        CommonUtility::RestartGame();
    }
}

}  // namespace game
