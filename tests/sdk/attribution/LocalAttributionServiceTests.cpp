// The local attribution service: one JSON line per event in the outbox, held
// until the service starts; a line torn by a crash never spoils the others;
// the launch and the application id are recorded, the developer key never;
// the conversion data answers "organic"; --trace-reports prints each event.
#include "engine/core/Log.h"
#include "sdk/attribution/LocalAttributionService.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using sdk::EventValues;
using sdk::LocalAttributionService;

// Each test gets its own temporary folder and a new service writing there. Start is left to the
// tests, since several depend on what happens before it.
class LocalAttributionServiceTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        service = LocalAttributionService::Create();
        outbox = (folder.Root() / LocalAttributionService::kOutboxFileName).string();
        service->SetOutboxPath(outbox);
    }
    // Reads the outbox afresh on each call. A file that does not exist gives no lines, which is
    // how tests see that events are held. A last line without a newline still counts, so tests
    // that care about the ending use Text.
    std::vector<std::string> Lines() const {
        std::ifstream in(outbox, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::string Text() const {
        std::ifstream in(outbox, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The application id is set after TrackLaunch, yet the launch line carries it, so the launch
    // must not be written with the id known at that call. Initialise comes last and releases what
    // was held.
    void Start(const std::string& devKey = "dev-key-under-test") {
        service->SetDeveloperKey(devKey);
        service->RequestConversionData();
        service->TrackLaunch();
        service->SetApplicationId("com.kolv.curlwood");
        service->Initialise(devKey, "Receiver");
    }

    // Lives as long as the fixture object, so its files survive a TearDown and SetUp made by hand.
    curlwood::test::AssetFolder folder;
    std::string outbox;
    LocalAttributionService* service = nullptr;
};

TEST_F(LocalAttributionServiceTest, EventsAreHeldUntilTheStartThenWrittenOneJsonLineEach) {
    const EventValues values{{"TotalGameTime", "12"}, {"DeviceID", "abc"}, {"Version", "0.1.0"}};
    service->SendEvent("SignIn", values);
    EXPECT_TRUE(Lines().empty()) << "held until the service starts";
    Start();
    service->SendEvent("Login", values);
    auto lines = Lines();
    // The launch, the held SignIn, then Login. The launch comes first although SignIn was sent
    // before it.
    ASSERT_EQ(lines.size(), 3u);
    auto launch = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(launch["launch"], "com.kolv.curlwood");
    const char* names[] = {"SignIn", "Login"};
    for (int i = 0; i < 2; ++i) {
        // ordered_json keeps the order of the file; plain json sorts its keys and would put
        // DeviceID ahead of TotalGameTime, hiding a wrong order.
        auto j = nlohmann::ordered_json::parse(lines[i + 1]);
        EXPECT_EQ(j["name"], names[i]);
        EXPECT_EQ(j["values"].dump(), R"({"TotalGameTime":"12","DeviceID":"abc","Version":"0.1.0"})")
            << "in order";
        // Must stop the test on failure, as get<std::string> below throws on any other type.
        ASSERT_TRUE(j["time"].is_string());
        EXPECT_EQ(j["time"].get<std::string>().size(), 24u) << "e.g. 2026-12-24T13:01:19.042Z";
    }
    EXPECT_EQ(service->ApplicationId(), "com.kolv.curlwood");
    EXPECT_EQ(service->ReceiverName(), "Receiver");
}

TEST_F(LocalAttributionServiceTest, ALineTornByACrashStaysApartAndEarlierLinesStayWhole) {
    Start();
    service->SendEvent("Login", {{"k", "v"}});
    // A crash in the middle of the next line.
    std::ofstream(outbox, std::ios::binary | std::ios::app) << R"({"name":"Vict)";
    service->SendEvent("Fail", {{"Level", "3"}});
    auto lines = Lines();
    // The launch, Login, the torn piece and Fail. The piece has no newline of its own, so the
    // service has to end that line before it writes Fail; otherwise the two would merge into one
    // unreadable line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "Login");
    EXPECT_EQ(lines[2], R"({"name":"Vict)") << "only the line being written is lost";
    EXPECT_EQ(nlohmann::json::parse(lines[3])["name"], "Fail");
    EXPECT_EQ(Text().back(), '\n');
}

TEST_F(LocalAttributionServiceTest, TheDeveloperKeyIsNeverLoggedOrWritten) {
    // Starts before the key is handed over, so messages from every step of Start are checked.
    engine::LogCapture log;
    Start("secret-developer-key-1234");
    service->SendEvent("Login", {{"a", "b"}});
    StepFrames(2);
    EXPECT_EQ(Text().find("secret-developer-key-1234"), std::string::npos);
    for (const auto& r : log.Records())
        EXPECT_EQ(r.message.find("secret-developer-key-1234"), std::string::npos);
    // Without a key it does not start, and events stay held.
    TearDown();
    SetUp();
    // The folder is still the one from the first half, so its old lines must go before the outbox
    // can be expected empty.
    std::filesystem::remove(outbox);
    engine::LogCapture log2;
    Start("");
    service->SendEvent("Login", {});
    EXPECT_FALSE(service->IsInitialised());
    EXPECT_TRUE(log2.Contains("no developer key", engine::LogLevel::Error));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LocalAttributionServiceTest, ConversionDataAnswersOrganicLater) {
    std::vector<EventValues> answers;
    // Added before Start, which makes the request, so an answer given inside the call would be
    // caught.
    service->conversionData.AddListener([&](const EventValues& v) { answers.push_back(v); });
    Start();
    EXPECT_TRUE(answers.empty()) << "not inside the call";
    StepFrames(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (EventValues{{"status", "organic"}}));
}

TEST_F(LocalAttributionServiceTest, TraceReportsPrintsEachEventWithItsValues) {
    service->SetTraceReports(true);
    Start();
    testing::internal::CaptureStdout();
    service->SendEvent("WebAdShow", {{"TotalGameTime", "4"}, {"Level", "关卡3"}});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "report WebAdShow {\"TotalGameTime\":\"4\",\"Level\":\"关卡3\"}\n");
}

TEST_F(LocalAttributionServiceTest, AnOutboxThatCannotBeWrittenLosesTheEventWithAMessage) {
    // The parent folder does not exist, and the service is expected to report that, not create it.
    service->SetOutboxPath((folder.Root() / "missing" / "outbox.jsonl").string());
    Start();
    // Opened after Start, so the message found belongs to Login and not to the launch.
    engine::LogCapture log;
    service->SendEvent("Login", {});
    EXPECT_TRUE(log.Contains("cannot open the outbox", engine::LogLevel::Error));
}

}  // namespace
