// Reports the game's named events to the attribution service and keeps two
// counters across launches: the number of launches and the play time. Every
// event carries the rounded play time, the device id and the version.
//
// The counters live in the data folder's "reportData.dat": the record as
// compact JSON, each byte xor-ed with the key (byte i with key byte i mod 6).
// The file is read when the component is enabled, the launch is counted then
// (not saved yet), and the whole record is rewritten on a focus loss, on
// going to the background, at each level victory and when the component is
// disabled (application end); focus and pause changes write at most once a
// second, the write they owe made as soon as the second is up. Writes go through a temporary file that is
// flushed and renamed over the old one, so a crash leaves the old record or
// the new one. A damaged file is reported and the counters start again.
//
// Play time counts unscaled time while the game runs, at most 1 s a frame, so
// a stall or a stay in the background adds at most a second.
#pragma once

#include "framework/core/FrameworkComponent.h"
#include "game/services/ReportDataSetting.h"
#include "sdk/attribution/Attribution.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class ReportEventComponent : public framework::FrameworkComponent {
public:
    struct ReportData {
        float gameElapseTime = 0;  ///< seconds of play over all launches
        int gameRunCount = 0;      ///< launches, the current one included
    };

    static constexpr const char* kDataFileName = "reportData.dat";
    static constexpr const char* kDamagedMessage = "游戏数据文档可能损坏";
    /// A real record is some forty bytes; anything this big is not one.
    static constexpr uintmax_t kMaxDataFileSize = 64 * 1024;
    /// Seconds a single frame may add to the play time.
    static constexpr float kMaxFrameTime = 1.0f;
    /// Focus and pause changes write no more often than this.
    static constexpr float kMinSecondsBetweenWrites = 1.0f;

    std::array<uint8_t, 6> encryptionBytes = ReportDataSetting{}.encryptionBytes;

    float TotalGameTime() const { return hasRecord ? reportData.gameElapseTime : 0.0f; }
    std::string DeviceUniqueIdentifier() const;
    int GameRunCount() const { return hasRecord ? reportData.gameRunCount : 0; }
    const ReportData& Data() const { return reportData; }
    const std::string& DataFilePath() const { return dataFilePath; }

    void ReportGameLaunch();
    void ReportLevelVictory(int level);
    void ReportLevelFailure(int level);
    void ReportInterstitialAdPlay();
    void ReportInterstitialAdClose();
    // Nothing in the game offers rewarded advertisements for coins or sells
    // anything yet; these keep their place and send nothing.
    void ReportRewardAdShow(const std::string& rewardAdLocation, const std::string& rewardName);
    void ReportRewardAdClick(const std::string& rewardAdLocation, const std::string& rewardName);
    void ReportRewardAdPlay(const std::string& rewardAdLocation, const std::string& rewardName);
    void ReportRewardAdClose(const std::string& rewardAdLocation, const std::string& rewardName);
    void ReportInAppPurchaseCoin(const std::string& productName, const std::string& rewardItemName,
                                 float price);
    void ReportRemoveAdIAPSuccess();
    void ReportGoodsPurchase(const std::string& goodsId, int coinPrice);

    /// Fresh defaults for one event: play time, device id, version.
    sdk::EventValues CreateDefaultEventValue() const;

    /// Replaces the record with the file's (a new one when missing or damaged).
    void LoadData();
    /// Writes the whole record; on failure logs why and answers false.
    bool SaveData();

    /// The record as the file's JSON text.
    static std::string Serialize(const ReportData& record);
    /// Reads JSON text into `out`; false and `why` when it is not a sound record.
    static bool Parse(std::string_view text, ReportData& out, std::string& why);
    /// The file's bytes to a record: size cap, unscramble, parse. The whole
    /// reading of the file past opening it, so it can be checked on bytes alone.
    static bool Decode(std::string bytes, const std::array<uint8_t, 6>& key, ReportData& out,
                       std::string& why);
    /// Xors byte i with key byte i mod 6 (its own inverse).
    static void Scramble(std::string& bytes, const std::array<uint8_t, 6>& key);
    /// Nearest integer, halves to the even neighbour, in decimal: 2.5 -> "2", 3.5 -> "4".
    static std::string RoundedSeconds(float seconds);

    void OnEnable() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnDisable() override;

private:
    void Send(const char* eventName, const sdk::EventValues& values) const;
    void SaveOnTheWayToTheBackground();
    bool SecondIsUp() const;

    ReportData reportData;
    std::string dataFilePath;
    bool hasRecord = false;
    float secondsSinceWrite = kMinSecondsBetweenWrites;  ///< the first change writes at once
    bool writeDue = false;  ///< a focus or pause change came within the second
};

}  // namespace game
