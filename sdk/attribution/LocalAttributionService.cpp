/*
 * Records launches and events as JSON lines in a local outbox file. Until Initialise succeeds,
 * events are turned into lines and held in memory; then a tracked launch is written first, the
 * held lines follow, and later events go straight to the file. Append syncs the file for each
 * line, so every recorded event costs a disk write in the calling thread. Conversion data is only
 * flagged by the calls and handed out by Update, never inside the request itself.
 */
#include "sdk/attribution/LocalAttributionService.h"

#include "engine/app/Application.h"
#include "engine/app/FileWrite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace sdk {

using engine::Log;

namespace {

// Keys keep the order in which they were added. A repeated key stays in its first place and takes
// the last value: a=1, b=2, a=3 gives a=3, b=2.
nlohmann::ordered_json ValuesObject(const EventValues& values) {
    // Starting from an explicit object makes an empty list come out as {} and not as null.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values) j[k] = v;
    return j;
}

// Text that is not UTF-8 is written with replacement characters rather than refused.
std::string Dump(const nlohmann::ordered_json& j) {
    // An indent of -1 keeps the output on one line, and line breaks inside texts are escaped, so
    // one record is exactly one line of the outbox.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

LocalAttributionService* LocalAttributionService::Create() {
    engine::GameObject* go = engine::GameObject::Create("LocalAttributionService");
    engine::GameObject::DontDestroyOnLoad(go);
    return go->AddComponent<LocalAttributionService>();
}

void LocalAttributionService::Awake() {
    MakeCurrent();
}

void LocalAttributionService::OnDestroy() {
    ReleaseCurrent();
}

std::string LocalAttributionService::OutboxPath() const {
    if (!outboxPath.empty()) return outboxPath;
    return engine::Application::PersistentDataPath() + "/" + kOutboxFileName;
}

std::string LocalAttributionService::WallClockNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    // The result goes into the local utc and not into a buffer shared with other threads.
    gmtime_r(&secs, &utc);
    char buf[96];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return buf;
}

std::string LocalAttributionService::ValuesJson(const EventValues& values) {
    return Dump(ValuesObject(values));
}

std::string LocalAttributionService::EventLine(const std::string& eventName, const EventValues& values,
                                               const std::string& time) {
    nlohmann::ordered_json j;
    j["name"] = eventName;
    j["values"] = ValuesObject(values);
    j["time"] = time;
    return Dump(j);
}

bool LocalAttributionService::Append(const std::string& line) {
    const std::string path = OutboxPath();
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Attribution: cannot open the outbox '{}': {}; the event is lost", path,
                   std::strerror(errno));
        return false;
    }
    std::string bytes;
    // Room for the line and a possible line break on either side.
    bytes.reserve(line.size() + 2);
    // A line torn by a crash stays a line of its own.
    struct stat st {};
    // An empty file has no last byte to inspect and needs no separator.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        // fd can only write, so the last byte is read through a second descriptor. If that fails,
        // last stays a line break and no separator is added.
        int rd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (rd >= 0) {
            if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
            ::close(rd);
        }
        if (last != '\n') bytes.push_back('\n');
    }
    bytes += line;
    bytes.push_back('\n');
    // Separator, line and line break are handed over together. The sync runs only after a complete
    // write, and true means that both succeeded.
    bool ok = engine::WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Saved at once, because close may overwrite errno.
    int err = errno;
    // A failed close also counts as a failed write, but an earlier error keeps its place in the
    // log.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        Log::Error("Attribution: cannot write the outbox '{}': {}", path, std::strerror(err));
    else
        engine::NotifyFileWritten(path);
    return ok;
}

void LocalAttributionService::SetDeveloperKey(const std::string& devKey) {
    // Only the presence of a key is remembered, which is all that Initialise needs; an empty key
    // withdraws it.
    hasDevKey = !devKey.empty();
}

void LocalAttributionService::RequestConversionData() {
    conversionRequested = true;
    // Before the start the request just waits in conversionRequested, and Initialise picks it up.
    if (initialised) conversionDue = true;
}

void LocalAttributionService::TrackLaunch() {
    launchTracked = true;
    launchWritten = false;
    // Before the start the launch is only remembered. Initialise calls this method again, so the
    // line carries the time and application id of that moment.
    if (initialised) {
        nlohmann::ordered_json j;
        j["launch"] = applicationId;
        j["time"] = WallClockNow();
        launchWritten = Append(Dump(j));
    }
}

void LocalAttributionService::SetApplicationId(const std::string& id) {
    applicationId = id;
}

void LocalAttributionService::Initialise(const std::string& devKey, const std::string& receiver) {
    if (initialised) return;
    // A key from either source will do: this argument or an earlier SetDeveloperKey.
    if (devKey.empty() && !hasDevKey) {
        Log::Error("Attribution: no developer key was set; events are held and not recorded");
        return;
    }
    hasDevKey = true;
    receiverName = receiver;
    // Must precede TrackLaunch, which writes nothing while this is false.
    initialised = true;
    Log::Info("Attribution: started for {}", applicationId.empty() ? "(no application id)" : applicationId);
    if (launchTracked && !launchWritten) TrackLaunch();
    // Oldest first, so the file keeps the order in which the events were sent.
    for (const std::string& line : held) Append(line);
    held.clear();
    if (conversionRequested) conversionDue = true;
}

void LocalAttributionService::SendEvent(const std::string& eventName, const EventValues& values) {
    // Comes before the checks below, so held and dropped events are traced too.
    if (traceReports) {
        std::printf("report %s %s\n", eventName.c_str(), ValuesJson(values).c_str());
        std::fflush(stdout);
    }
    // Stamped here, so a held event keeps the time it was sent, not the time it reached the file.
    std::string line = EventLine(eventName, values, WallClockNow());
    if (initialised) {
        Append(line);
        return;
    }
    // When the list is full the new event is turned away and the earlier ones stay.
    if (held.size() >= kMaxHeldEvents) {
        Log::Warning("Attribution: not started; event '{}' dropped", eventName);
        return;
    }
    held.push_back(std::move(line));
}

void LocalAttributionService::Update() {
    if (!conversionDue) return;
    // Both flags are cleared before the listeners run, so one that asks again from inside the call
    // gets another answer in a later Update.
    conversionDue = false;
    conversionRequested = false;
    conversionData.Invoke(EventValues{{"status", "organic"}});
}

}  // namespace sdk
