/*
 * Records launches and events as JSON, one object per line, in a local outbox file. Until
 * Initialise succeeds, event lines wait in `held` and a launch is only remembered; Initialise then
 * writes the launch first and the held lines after it. Append opens, checks and syncs the file for
 * each line, and hands over to Compact when the line would pass the size cap. The application id
 * should be set before the launch is written, because the line takes the id of that moment.
 * Conversion data is answered from Update, not inside the request.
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
#include <filesystem>

namespace sdk {

using engine::Log;

namespace {

// Keys keep the order in which they were added. A repeated key keeps its first place but takes the
// last value: a=1, b=2, a=3 gives {"a":"3","b":"2"}.
nlohmann::ordered_json ValuesObject(const EventValues& values) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values) j[k] = v;
    return j;
}

// Text that is not UTF-8 is written with replacement characters rather than refused.
std::string Dump(const nlohmann::ordered_json& j) {
    // Indent -1 puts everything on one line, and JSON escapes line breaks inside values, so a
    // record never spans two lines. Append and Compact rely on that.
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

// The prefix must stay the one Compact gives to ReplaceFileAtomically, or temporaries left by an
// interrupted replacement would not be found.
void LocalAttributionService::RemoveLeftovers() const {
    const std::filesystem::path outbox = OutboxPath();
    engine::RemoveLeftoverTemporaries(outbox.parent_path().string(), outbox.filename().string() + ".tmp.");
}

void LocalAttributionService::OnDestroy() {
    ReleaseCurrent();
}

// A path set in `outboxPath` wins over the default place in the persistent data folder.
std::string LocalAttributionService::OutboxPath() const {
    if (!outboxPath.empty()) return outboxPath;
    return engine::Application::PersistentDataPath() + "/" + kOutboxFileName;
}

// UTC with milliseconds padded to three digits (42 ms gives ".042"), so the texts sort by time.
// Seconds and milliseconds come from one reading of the clock and cannot disagree.
std::string LocalAttributionService::WallClockNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return buf;
}

std::string LocalAttributionService::ValuesJson(const EventValues& values) {
    return Dump(ValuesObject(values));
}

// `time` is passed in rather than read here, so a held event keeps the moment it was sent.
std::string LocalAttributionService::EventLine(const std::string& eventName, const EventValues& values,
                                               const std::string& time) {
    nlohmann::ordered_json j;
    j["name"] = eventName;
    j["values"] = ValuesObject(values);
    j["time"] = time;
    return Dump(j);
}

// True once the line is written and synced or the outbox was compacted with it; on false the line
// is not kept for another try. The file is opened for reading too, because the last byte and
// Compact's copy are read through the same descriptor.
bool LocalAttributionService::Append(const std::string& line) {
    const std::string path = OutboxPath();
    // The save's way of opening: never a wait on a pipe, never through a
    // link to somewhere else, and only a regular file is written to.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY,
                    0644);
    if (fd < 0) {
        int err = errno;
        if (err == ELOOP || err == EISDIR || err == ENXIO)
            Refused(path, err == ELOOP    ? "it is a link, not a file"
                          : err == EISDIR ? "it is a folder, not a file"
                                          : "it is a pipe, not a file");
        else
            Log::Error("Attribution: cannot open the outbox '{}': {}; the event is lost", path,
                       std::strerror(err));
        return false;
    }
    // Closes the descriptor on every early return, and after Compact has finished with it. Setting
    // `fd` to -1 hands the closing back to the code below.
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } closer{fd};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that
    // will be written.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Refused(path, std::string("it cannot be read: ") + std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Refused(path, S_ISFIFO(st.st_mode)                          ? "it is a pipe, not a file"
                      : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "it is a device, not a file"
                                                                     : "it is not a regular file");
        return false;
    }
    refusedNoted = false;
    std::string bytes;
    bytes.reserve(line.size() + 2);
    // A line torn by a crash stays a line of its own.
    if (st.st_size > 0) {
        char last = '\n';
        // An unreadable last byte counts as a line break, so no extra one is added.
        if (::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
        if (last != '\n') bytes.push_back('\n');
    }
    bytes += line;
    bytes.push_back('\n');
    // Reaching the cap exactly is allowed: with a cap of 1000 and 990 bytes in the file, 10 more
    // are appended and 11 lead to Compact.
    if (static_cast<uintmax_t>(st.st_size) + bytes.size() > maxOutboxBytes)
        return Compact(path, fd, static_cast<size_t>(st.st_size), bytes);
    bool ok = engine::WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Saved at once, since close may change errno; a failing close is reported only when the write
    // itself went well.
    int err = errno;
    closer.fd = -1;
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

void LocalAttributionService::Refused(const std::string& path, const std::string& why) {
    // Said once until the outbox is usable again: the game plays on without it.
    if (refusedNoted) return;
    refusedNoted = true;
    Log::Error("Attribution: the outbox '{}' cannot be used: {}; events are not recorded", path, why);
}

// An event line has three keys and a launch line has no "dropped", so neither passes for a note.
// Parsing does not throw: a torn line yields a value that is no object. `count` is left alone on
// false.
bool LocalAttributionService::IsDroppedNote(std::string_view line, uint64_t& count) {
    nlohmann::json j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
    if (!j.is_object() || j.size() != 2 || !j.contains("time")) return false;
    auto it = j.find("dropped");
    if (it == j.end() || !it->is_number_unsigned()) return false;
    count = it->get<uint64_t>();
    return true;
}

bool LocalAttributionService::Compact(const std::string& path, int fd, size_t size, const std::string& tail) {
    // Full: the oldest whole lines go, down to half the cap so the next
    // events append again, and a note at the top counts every line dropped.
    std::string old(size, '\0');
    size_t got = 0;
    while (got < size) {
        // A read may stop short or be interrupted by a signal, so it repeats from `got` until the
        // size is reached.
        ssize_t n = ::pread(fd, old.data() + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    old.resize(got);
    old += tail;
    uint64_t dropped = 0;
    size_t firstEnd = old.find('\n');
    // The old note is taken out and its count carried on: a note of 40 and 12 lines cut now give a
    // new note of 52.
    if (firstEnd != std::string::npos && IsDroppedNote(std::string_view(old).substr(0, firstEnd), dropped))
        old.erase(0, firstEnd + 1);
    const size_t keep = maxOutboxBytes / 2;
    size_t from = 0;
    if (old.size() > keep) {
        // The search starts one byte before the part to keep, so a line beginning exactly there
        // survives. With 25 bytes and 10 to keep it starts at 14: a break there keeps all 10,
        // while a break at 17 keeps only the 7 after it.
        from = old.find('\n', old.size() - keep - 1);
        from = from == std::string::npos ? old.size() : from + 1;
    }
    for (size_t i = 0; i < from; ++i)
        if (old[i] == '\n') ++dropped;
    nlohmann::ordered_json note;
    note["dropped"] = dropped;
    note["time"] = WallClockNow();
    std::string text = Dump(note) + "\n" + old.substr(from);
    engine::FileWriteError why;
    if (!engine::ReplaceFileAtomically(path, path + ".tmp.", text, why)) {
        Log::Error("Attribution: cannot write the outbox '{}': {}: {}", path, why.what, std::strerror(why.err));
        return false;
    }
    Log::Warning("Attribution: the outbox '{}' reached {} bytes; its oldest lines were dropped ({} so far)", path,
                 maxOutboxBytes, dropped);
    engine::NotifyFileWritten(path);
    return true;
}

void LocalAttributionService::SetDeveloperKey(const std::string& devKey) {
    // Only the fact that a key was given is kept, not the key; an empty key takes it back.
    hasDevKey = !devKey.empty();
}

void LocalAttributionService::RequestConversionData() {
    conversionRequested = true;
    if (initialised) conversionDue = true;
}

// Before the start this only leaves a mark, and Initialise calls it again to write the line. After
// the start each call writes another launch line.
void LocalAttributionService::TrackLaunch() {
    launchTracked = true;
    launchWritten = false;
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
    // Returning with `initialised` still false lets a later call with a key succeed.
    if (devKey.empty() && !hasDevKey) {
        Log::Error("Attribution: no developer key was set; events are held and not recorded");
        return;
    }
    hasDevKey = true;
    receiverName = receiver;
    // Must be set before TrackLaunch below, which writes nothing until it is.
    initialised = true;
    RemoveLeftovers();
    Log::Info("Attribution: started for {}", applicationId.empty() ? "(no application id)" : applicationId);
    if (launchTracked && !launchWritten) TrackLaunch();
    for (const std::string& line : held) Append(line);
    held.clear();
    if (conversionRequested) conversionDue = true;
}

void LocalAttributionService::SendEvent(const std::string& eventName, const EventValues& values) {
    if (traceReports) {
        std::printf("report %s %s\n", eventName.c_str(), ValuesJson(values).c_str());
        std::fflush(stdout);
    }
    // The time is taken now, even if the line is written only after the start.
    std::string line = EventLine(eventName, values, WallClockNow());
    if (initialised) {
        Append(line);
        return;
    }
    // When the waiting list is full the newest event is lost and the earlier ones stay, the
    // reverse of Compact, which drops the oldest.
    if (held.size() >= kMaxHeldEvents) {
        Log::Warning("Attribution: not started; event '{}' dropped", eventName);
        return;
    }
    held.push_back(std::move(line));
}

void LocalAttributionService::Update() {
    if (!conversionDue) return;
    // Both marks are cleared before the listeners run, so a listener that asks again gets its
    // answer in a later Update instead of losing the request.
    conversionDue = false;
    conversionRequested = false;
    conversionData.Invoke(EventValues{{"status", "organic"}});
}

}  // namespace sdk
