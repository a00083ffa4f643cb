// A local attribution service: every event the game sends is appended as one
// JSON line ({"name", "values", "time"}, wall-clock UTC) to an outbox file in
// the data folder, where a real service would queue it for upload. The
// launch is recorded the same way ({"launch": application id, "time"}), and
// the conversion data answers "organic".
//
// Each line goes to the end of the file in one append and is flushed to disk
// before the call returns, so a crash loses at most the line being written;
// a torn last line left by such a crash is closed off before the next one, so
// earlier lines are never joined to or corrupted by later ones.
//
// The outbox is bounded: an append that would take it past
// kMaxOutboxBytes first drops its oldest whole lines, down to half that, and
// the first line becomes a note counting every line dropped so far
// ({"dropped": N, "time"}). A pipe, folder, device or link in its place is
// named once in the log and the events go unrecorded; the game plays on.
//
// Events sent before Initialise are held and written when it comes, as a
// real service queues them. The developer key is checked for presence only:
// it is never logged and never written.
#pragma once

#include "engine/core/Component.h"
#include "sdk/attribution/Attribution.h"

#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

class LocalAttributionService : public engine::Behaviour, public Attribution {
public:
    static constexpr const char* kOutboxFileName = "attribution-outbox.jsonl";
    /// Events held before initialisation beyond this are dropped (and said so).
    static constexpr size_t kMaxHeldEvents = 256;
    /// The outbox's size cap (a megabyte: thousands of events).
    static constexpr size_t kMaxOutboxBytes = 1024 * 1024;

    /// Makes the service on a new object that survives scene changes.
    static LocalAttributionService* Create();

    /// The outbox file; empty (the default) means the data folder's, read at each write.
    void SetOutboxPath(std::string path) { outboxPath = std::move(path); }
    std::string OutboxPath() const;
    /// Smaller caps for the tests.
    void SetMaxOutboxBytes(size_t bytes) { maxOutboxBytes = bytes; }
    /// True when `line` is the outbox's note of dropped lines; `count` is its number.
    static bool IsDroppedNote(std::string_view line, uint64_t& count);
    /// Prints "report <Name> <values as JSON>" for every event sent.
    void SetTraceReports(bool on) { traceReports = on; }

    void SetDeveloperKey(const std::string& devKey) override;
    void RequestConversionData() override;
    void TrackLaunch() override;
    void SetApplicationId(const std::string& applicationId) override;
    void Initialise(const std::string& devKey, const std::string& receiverName) override;
    void SendEvent(const std::string& eventName, const EventValues& values) override;

    bool IsInitialised() const { return initialised; }
    const std::string& ApplicationId() const { return applicationId; }
    const std::string& ReceiverName() const { return receiverName; }
    bool LaunchTracked() const { return launchTracked; }

    /// The event's line as written to the outbox (without the newline).
    static std::string EventLine(const std::string& eventName, const EventValues& values,
                                 const std::string& time);
    /// The values as one compact JSON object, in their order.
    static std::string ValuesJson(const EventValues& values);
    /// Wall-clock now, UTC, e.g. "2026-12-24T13:01:19.042Z".
    static std::string WallClockNow();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Append(const std::string& line);
    bool Compact(const std::string& path, int fd, size_t size, const std::string& tail);
    void Refused(const std::string& path, const std::string& why);
    void RemoveLeftovers() const;

    std::string outboxPath;
    std::string applicationId;
    std::string receiverName;
    bool hasDevKey = false;
    bool initialised = false;
    bool traceReports = false;
    bool launchTracked = false;
    bool launchWritten = false;
    bool conversionRequested = false;
    bool conversionDue = false;  ///< answered in a later frame
    std::vector<std::string> held;
    size_t maxOutboxBytes = kMaxOutboxBytes;
    bool refusedNoted = false;
};

}  // namespace sdk
