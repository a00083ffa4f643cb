/*
 * Gathers play time and launches in one record in memory, keeps it on disk as scrambled JSON and
 * stamps its play time on outgoing events. OnEnable must run first: it sets the file path and
 * loads the record, and until a load sets hasRecord, Update counts nothing and SaveData writes
 * nothing. Loading runs through Decode, Scramble and Parse; saving through Serialize, Scramble and
 * an atomic replace. SaveData is the one writer and restarts the clock that the focus and pause
 * handlers consult, while Update pays the write they left owing.
 */
#include "game/services/ReportEventComponent.h"

#include "engine/app/Application.h"
#include "engine/app/FileWrite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "game/data/DataFolder.h"
#include "game/services/ReportDataField.h"
#include "game/services/ReportEvents.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace game {

namespace fs = std::filesystem;

std::string ReportEventComponent::DeviceUniqueIdentifier() const {
    return engine::Application::DeviceUniqueIdentifier();
}

void ReportEventComponent::Scramble(std::string& bytes, const std::array<uint8_t, 6>& key) {
    // The key repeats along the text, so byte 7 meets key byte 1. A second pass with the same key
    // restores the input, which is why SaveData and Decode share this method.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<uint8_t>(bytes[i]) ^ key[i % key.size()]);
}

std::string ReportEventComponent::RoundedSeconds(float seconds) {
    // NaN, infinity and negative times are sent as zero, so the event value stays a plain decimal
    // number.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // nearbyint rounds halves to even in the default rounding mode.
    return fmt::format("{:.0f}", std::nearbyint(static_cast<double>(seconds)));
}

std::string ReportEventComponent::Serialize(const ReportData& record) {
    // The ordered variant writes the fields in the order they are set here; Parse finds them by
    // name and does not depend on it.
    nlohmann::ordered_json j;
    j["gameElapseTime"] = record.gameElapseTime;
    j["gameRunCount"] = record.gameRunCount;
    return j.dump();
}

bool ReportEventComponent::Parse(std::string_view text, ReportData& out, std::string& why) {
    // The parser also refuses text that is not UTF-8.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        why = "it is not valid JSON text";
        return false;
    }
    if (!j.is_object()) {
        why = "it holds no record";
        return false;
    }
    // Filled aside and copied to `out` only at the end, so a refused text leaves the caller's
    // record untouched. A missing field keeps its zero default and unknown fields are ignored.
    ReportData record;
    if (auto it = j.find("gameElapseTime"); it != j.end()) {
        if (!it->is_number()) {
            why = "gameElapseTime is not a number";
            return false;
        }
        double v = it->get<double>();
        // The upper bound also keeps the narrowing to float below well inside its range.
        if (!std::isfinite(v) || v < 0 || v > 1e12) {
            why = "gameElapseTime is not a possible play time";
            return false;
        }
        record.gameElapseTime = static_cast<float>(v);
    }
    if (auto it = j.find("gameRunCount"); it != j.end()) {
        // The unsigned test comes before the signed read below, where a value past the int64 range
        // would wrap. 3000000000 is refused here, and so is 2.0, which the parser stores as a
        // float.
        if (!it->is_number_integer() ||
            (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT_MAX))) {
            why = "gameRunCount is not a whole number";
            return false;
        }
        int64_t v = it->get<int64_t>();
        // Negative whole numbers such as -1 pass the test above and are caught here.
        if (v < 0 || v > INT_MAX) {
            why = "gameRunCount is not a possible count";
            return false;
        }
        record.gameRunCount = static_cast<int>(v);
    }
    out = record;
    return true;
}

void ReportEventComponent::OnEnable() {
    dataFilePath = (DataFolder::Get() / kDataFileName).string();
    // The prefix must match the one SaveData gives its temporaries, or files left by a killed run
    // would pile up.
    engine::RemoveLeftoverTemporaries(DataFolder::Get().string(), std::string(kDataFileName) + ".tmp.");
    LoadData();
    // Counted now, saved with the next save.
    if (reportData.gameRunCount < INT_MAX) reportData.gameRunCount += 1;
}

void ReportEventComponent::LoadData() {
    // Reset before anything can return early, so a missing or damaged file leaves zeroed counters.
    // hasRecord is set in those cases too: counting goes on, and the next successful save replaces
    // the damaged file.
    reportData = ReportData{};
    hasRecord = true;
    auto damaged = [this](const std::string& why) {
        engine::Log::Error("{}", kDamagedMessage);
        engine::Log::Warning("Report data '{}': {}; the counters start again", dataFilePath, why);
        reportData = ReportData{};
    };
    std::error_code ec;
    fs::file_status st = fs::status(dataFilePath, ec);
    // Tested before `ec`, because a missing file may set the error code as well and would then be
    // reported as damage.
    if (st.type() == fs::file_type::not_found) return;  // first launch: a new record
    if (ec) return damaged("its location cannot be read");
    // The save's way of reading: no wait on a pipe, only a regular file of record size.
    std::string bytes, reason;
    if (!engine::AssetPath::ReadFile(dataFilePath, kMaxDataFileSize, bytes, &reason))
        return damaged("it " + reason);
    std::string why;
    ReportData record;
    if (!Decode(std::move(bytes), encryptionBytes, record, why)) return damaged(why);
    reportData = record;
}

bool ReportEventComponent::Decode(std::string bytes, const std::array<uint8_t, 6>& key, ReportData& out,
                                  std::string& why) {
    // The file check above stops big files before reading; this holds for bytes from anywhere.
    if (bytes.size() > kMaxDataFileSize) {
        why = "it is far too large to be a report record";
        return false;
    }
    // Bytes written with another key come out as garbage, which Parse then refuses. `bytes` is
    // this method's own copy, so the caller's buffer is not altered.
    Scramble(bytes, key);
    return Parse(bytes, out, why);
}

bool ReportEventComponent::SaveData() {
    // Without a loaded record a write would put zeroed counters over the ones on disk.
    if (!hasRecord || dataFilePath.empty()) return false;
    // Clock and debt are cleared before the attempt, so a failing disk is not retried every frame;
    // the next try comes with the next trigger.
    secondsSinceWrite = 0;
    writeDue = false;
    std::string bytes = Serialize(reportData);
    Scramble(bytes, encryptionBytes);
    // A fresh temporary name per save: one left by a killed run is never reused.
    engine::FileWriteError error;
    if (!engine::ReplaceFileAtomically(dataFilePath, dataFilePath + ".tmp.", bytes, error)) {
        engine::Log::Error("Cannot write the report data '{}': {}: {}", dataFilePath, error.what,
                           std::strerror(error.err));
        return false;
    }
    return true;
}

void ReportEventComponent::Update() {
    if (!hasRecord) return;
    const float dt = engine::Time::UnscaledDeltaTime();
    // A 5 s stall adds 1 s of play time here, yet counts in full for the write clock below.
    reportData.gameElapseTime += std::min(dt, kMaxFrameTime);
    // The clock stops growing once the second is up; it only has to answer SecondIsUp.
    if (!SecondIsUp()) secondsSinceWrite += std::max(dt, 0.0f);
    // A focus loss 0.3 s after a write only sets writeDue; the write follows here about 0.7 s
    // later, with the counters as they are by then.
    if (writeDue && SecondIsUp()) SaveData();
}

bool ReportEventComponent::SecondIsUp() const {
    // Sixty steps of 1/60 s add up to a hair under a second in floats.
    return secondsSinceWrite >= kMinSecondsBetweenWrites - 1e-4f;
}

void ReportEventComponent::SaveOnTheWayToTheBackground() {
    // A window whose focus flaps would otherwise rename and flush the record
    // every frame: at most one write a second, the one owed made as soon as
    // the second is up (frames keep coming in the background).
    if (SecondIsUp())
        SaveData();
    else
        writeDue = true;
}

void ReportEventComponent::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveOnTheWayToTheBackground();
}

void ReportEventComponent::OnApplicationPause(bool paused) {
    // When a pause closely follows a focus loss that has just written, the clock stands near zero,
    // so this only marks a write as owed.
    if (paused) SaveOnTheWayToTheBackground();
}

void ReportEventComponent::OnDisable() {
    // Not held to the one-second limit, as no later Update may come to make an owed write.
    SaveData();
}

sdk::EventValues ReportEventComponent::CreateDefaultEventValue() const {
    return {
        {ReportDataField::TotalGameTime, RoundedSeconds(reportData.gameElapseTime)},
        {ReportDataField::DeviceId, DeviceUniqueIdentifier()},
        {ReportDataField::Version, engine::Application::Version()},
    };
}

void ReportEventComponent::Send(const char* eventName, const sdk::EventValues& values) const {
    // With no service running the event is dropped, neither queued nor logged.
    if (sdk::Attribution* service = sdk::Attribution::Instance()) service->SendEvent(eventName, values);
}

void ReportEventComponent::ReportGameLaunch() {
    sdk::EventValues values = CreateDefaultEventValue();
    // OnEnable has already counted this launch, so a first launch reads 1, not 0. A damaged file
    // restarts the count and therefore sends SignIn again.
    if (reportData.gameRunCount == 1) Send(ReportEvents::SignIn, values);
    Send(ReportEvents::Login, values);
}

void ReportEventComponent::ReportLevelVictory(int level) {
    sdk::EventValues values = CreateDefaultEventValue();
    // Level is appended after the shared defaults, which are built anew for each event and so
    // carry the current play time.
    values.emplace_back(ReportDataField::Level, std::to_string(level));
    Send(ReportEvents::Victory, values);
    // A pass is a good moment to keep the play time: a kill later loses less.
    SaveData();
}

void ReportEventComponent::ReportLevelFailure(int level) {
    sdk::EventValues values = CreateDefaultEventValue();
    values.emplace_back(ReportDataField::Level, std::to_string(level));
    Send(ReportEvents::Fail, values);
}

void ReportEventComponent::ReportInterstitialAdPlay() {
    Send(ReportEvents::PlayInterstitialAd, CreateDefaultEventValue());
}

void ReportEventComponent::ReportInterstitialAdClose() {
    Send(ReportEvents::CloseInterstitialAd, CreateDefaultEventValue());
}

void ReportEventComponent::ReportRewardAdShow(const std::string&, const std::string&) {}
void ReportEventComponent::ReportRewardAdClick(const std::string&, const std::string&) {}
void ReportEventComponent::ReportRewardAdPlay(const std::string&, const std::string&) {}
void ReportEventComponent::ReportRewardAdClose(const std::string&, const std::string&) {}
void ReportEventComponent::ReportInAppPurchaseCoin(const std::string&, const std::string&, float) {}
void ReportEventComponent::ReportRemoveAdIAPSuccess() {}
void ReportEventComponent::ReportGoodsPurchase(const std::string&, int) {}

}  // namespace game
