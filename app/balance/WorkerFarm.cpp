/*
 * Plays a list of jobs as child processes and turns each child's end into a result for the caller.
 * Run is one polling loop: it fills free slots through Spawn, collects ended children, kills those
 * over their time, and sleeps briefly when nothing ended. A worker's pid ties the parts together:
 * it is the key of the running map and also the id of the worker's session and group, by which the
 * kill helpers find what it started. A stop request travels through one flag that the loop reads
 * at the top of each turn.
 */
#include "app/balance/WorkerFarm.h"

#include "app/balance/TextFile.h"

#include <fcntl.h>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <system_error>
#include <thread>

extern char** environ;

namespace balance {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The type a signal handler may write. Nothing here clears it, so after a stop a later Run with
// jobs also ends at its first look.
volatile sig_atomic_t stopFlag = 0;

/// Starts `args` with stdout and stderr into `log`, in a session of its own; -1 on failure.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log, std::string& error) {
    // The pointers borrow the strings in `args`, which must stay alive and unchanged until
    // posix_spawn returns. `args` must not be empty: its first entry is both the program and the
    // name in the error text.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // A worker that reads its input gets end of file instead of the terminal's keys.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // File actions run in the order they were added, so stdout must already be the log when stderr
    // is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The tool's own Ctrl-C handling must not be inherited, nor its blocked signals.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    // SETSID makes the child's pid its session and group id as well. KillTree's session and group
    // tests and the kill(-pid) calls depend on that.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // No PATH search happens here, so the program must be given as a path. The error comes back as
    // the return value and not in errno.
    int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = "cannot start '" + args[0] + "': " + std::strerror(rc);
        return -1;
    }
    return pid;
}

// One row of a snapshot. `zombie` means already dead and at most waiting to be reaped, so there is
// nothing left to kill.
struct Process {
    pid_t pid, parent, group, session;
    bool zombie;
};

/// Every process the system lists, from /proc.
std::vector<Process> Processes() {
    std::vector<Process> all;
    DIR* dir = opendir("/proc");
    if (!dir) return all;
    while (dirent* e = readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        // Entries that are not whole numbers, such as "self", are not processes.
        if (pid <= 0 || *end != '\0') continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE* f = std::fopen(path, "re");
        // The process may have ended since its folder was listed; it is simply left out.
        if (!f) continue;
        char buf[1024];
        size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = '\0';
        // The name in brackets may hold anything; the fields follow its last ')'.
        const char* close = std::strrchr(buf, ')');
        char state = 0;
        int parent = 0, group = 0, session = 0;
        // With "42 (a) b) S 7 42 42 0" the scan starts after the second bracket and gives state S,
        // parent 7, group 42, session 42. Only these four fields are needed, so a tail cut off by
        // the buffer does no harm.
        if (!close || std::sscanf(close + 1, " %c %d %d %d", &state, &parent, &group, &session) != 4) continue;
        all.push_back({static_cast<pid_t>(pid), parent, group, session, state == 'Z' || state == 'X'});
    }
    closedir(dir);
    return all;
}

/// Kills `root` and every process it started: its session and group, and
/// every descendant, so one that left them (setsid) goes too. The tool is
/// its workers' subreaper, so a descendant whose parent died is the tool's
/// child and still found; the walk repeats until nothing of it is alive.
void KillTree(pid_t root) {
    for (int round = 0; round < 100; ++round) {
        std::vector<Process> all = Processes();
        std::set<pid_t> doomed = {root};
        // The list need not name parents before children, so passes repeat until one adds nobody.
        // With root 10, 11 a child of 12 and 12 a child of 10, the first pass adds 12, the second
        // 11, the third ends it.
        for (bool grew = true; grew;) {
            grew = false;
            for (const Process& p : all)
                if (!doomed.count(p.pid) &&
                    (doomed.count(p.parent) || p.session == root || p.group == root)) {
                    doomed.insert(p.pid);
                    grew = true;
                }
        }
        // Zombies do not count: the root itself stays one until the caller reaps it, and counting
        // it would use up all 100 rounds.
        bool alive = false;
        for (const Process& p : all)
            if (doomed.count(p.pid) && !p.zombie) {
                alive = true;
                kill(p.pid, SIGKILL);
            }
        // A round that killed something is followed by another look, since a process may have
        // forked between the snapshot and its kill.
        if (!alive) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/// Kills the worker and everything it started, and reaps the worker.
void KillGroup(pid_t pid) {
    // The tree first: once the worker is gone its children are the tool's,
    // and no longer found below it.
    KillTree(pid);
    // If /proc cannot be opened, KillTree finds nothing, and these two signals still end the
    // worker and its group. The worker is not reaped yet, so its pid cannot belong to another
    // process.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status;
    // A signal handled by the tool can interrupt the wait; it is then taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

/// What finished workers left running (handed to the tool as their
/// subreaper): none of it is a worker, and all of it goes.
template <typename IsWorker>
void KillOrphans(IsWorker isWorker) {
    // Any live direct child that `isWorker` does not claim is killed, so the tool must have no
    // other children while Run works. The dead are reaped later by the wait4 loop.
    const pid_t self = getpid();
    for (const Process& p : Processes())
        if (p.parent == self && !p.zombie && !isWorker(p.pid)) KillTree(p.pid);
}

// Rounds to the nearest second: 59.6 gives "1:00", and 3725.4 gives "1:02:05".
std::string Clocked(double seconds) {
    int s = static_cast<int>(seconds + 0.5);
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

// A started job, kept until it is concluded or stopped. `record` is empty when replays are not
// asked for.
struct Running {
    RunJob job;
    fs::path dir;
    fs::path record;
    Clock::time_point started;
};

}  // namespace

void WorkerFarm::RequestStop() {
    stopFlag = 1;
}

// Also names the run's work folder, so no two jobs in a list may share level, seed and variant:
// starting the second would wipe the first one's folder.
std::string WorkerFarm::RunName(const RunJob& job) {
    return RunResult::FileName(job.level, job.seed, job.variant);
}

std::vector<std::string> WorkerFarm::Arguments(const FarmConfig& c, const RunJob& job,
                                               const fs::path& dataDir, const fs::path& summary,
                                               const fs::path& record) {
    // Nobody listens to a worker: --mute spares the sound's synthesis and mixing.
    std::vector<std::string> args = {c.worker,         "--headless",
                                     "--autoplay",     "--autoplay-revive",
                                     "--level",        std::to_string(job.level),
                                     "--seed",         std::to_string(job.seed),
                                     "--fixed-dt",     "0.0166667",
                                     "--frames",       std::to_string(c.framesLimit),
                                     "--data-dir",     dataDir.string(),
                                     "--until-result", "--summary",
                                     summary.string(), "--mute"};
    if (!c.assets.empty()) {
        args.push_back("--assets");
        args.push_back(c.assets);
    }
    for (const std::string& set : job.sets) {
        args.push_back("--set");
        args.push_back(set);
    }
    if (!record.empty()) {
        args.push_back("--record");
        args.push_back(record.string());
    }
    // The run's folder is thrown away once its summary is read: taking the scene apart is wasted.
    if (c.quickExit) args.push_back("--quick-exit");
    return args;
}

// Polls for up to 10 seconds, then searches the captured output; the exit status is not looked at.
// The option must be followed by a space, so "--record" is not found in "--record-all".
bool WorkerFarm::Offers(const std::string& program, const std::string& option, const fs::path& scratch) {
    std::error_code ec;
    fs::create_directories(scratch, ec);
    fs::path log = scratch / "help.txt";
    std::string error;
    pid_t pid = Spawn({program, "--help"}, log, error);
    if (pid < 0) return false;
    auto until = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > until) {
            KillGroup(pid);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string text;
    bool ok = TextFile::Read(log, text, error) && text.find(option + " ") != std::string::npos;
    fs::remove(log, ec);
    return ok;
}

bool WorkerFarm::Run(const std::vector<RunJob>& jobs, const std::function<void(const RunResult&)>& finished) {
    std::error_code ec;
    const fs::path work = config.out / ".work";
    const fs::path replays = config.out / "replays";
    const fs::path logs = config.out / "logs";
    fs::create_directories(work, ec);
    fs::create_directories(replays, ec);

    // Whatever a worker starts stays below the tool, even once the worker is gone.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // At the top of each loop turn, `next` equals `done` plus the number running: a job taken from
    // the list is either in the map or concluded.
    std::map<pid_t, Running> running;
    size_t next = 0, done = 0;
    int passed = 0;
    const auto begin = Clock::now();
    const size_t total = jobs.size();

    auto drawn = Clock::now();
    // A null result only redraws the bar as time passes; without a bar it prints nothing.
    auto progress = [&](const RunResult* r) {
        drawn = Clock::now();
        double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        if (config.progressBar) {
            constexpr int kWidth = 30;
            // 7 of 20 runs fill 30 * 7 / 20 = 10 places. An empty job list shows a full bar
            // instead of dividing by zero.
            int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
            std::string bar(static_cast<size_t>(filled), '#');
            bar.append(static_cast<size_t>(kWidth - filled), '-');
            // Wall time per finished run already reflects the parallel workers: 10 of 40 done
            // after 120 s gives 12 s each, so "6:00 left".
            std::string left =
                done > 0 && done < total ? ", " + Clocked(elapsed / done * (total - done)) + " left" : "";
            std::printf("\r[%s] %zu/%zu runs, %d passed, %zu failed, %s%s\x1b[K", bar.c_str(), done, total,
                        passed, done - passed, Clocked(elapsed).c_str(), left.c_str());
        } else if (r) {
            if (r->passed)
                std::printf("[%zu/%zu] level %d seed %u: passed in %.1f s, score %d\n", done, total, r->level,
                            r->seed, r->timeToPass, r->score);
            else
                std::printf("[%zu/%zu] level %d seed %u: failed (%s)\n", done, total, r->level, r->seed,
                            r->cause.c_str());
        }
        // The bar ends without a newline, so it might otherwise stay in the buffer.
        std::fflush(stdout);
    };

    // Closes the books on one job, which must not be in `running` any more. Level, seed and
    // variant come from the job, whatever the summary said. `usage` is null for a hang or a failed
    // start, and the CPU time is then left as it was.
    auto conclude = [&](const Running& run, RunResult r, bool keepLog, const rusage* usage = nullptr) {
        r.level = run.job.level;
        if (usage)
            r.cpuSeconds = static_cast<double>(usage->ru_utime.tv_sec + usage->ru_stime.tv_sec) +
                           static_cast<double>(usage->ru_utime.tv_usec + usage->ru_stime.tv_usec) * 1e-6;
        r.seed = run.job.seed;
        r.variant = run.job.variant;
        r.processSeconds = std::chrono::duration<double>(Clock::now() - run.started).count();
        std::error_code e;
        if (r.passed) {
            fs::remove(run.record, e);
        } else {
            r.replayKept = !run.record.empty() && fs::exists(run.record, e);
        }
        // The log lies in the run's folder, so it must be copied before that folder is removed
        // below.
        if (!r.passed && keepLog) {
            // What a crashed or hung worker said is the first thing to read.
            fs::create_directories(logs, e);
            fs::copy_file(run.dir / "log.txt", logs / (RunName(run.job) + ".log"),
                          fs::copy_options::overwrite_existing, e);
        }
        fs::remove_all(run.dir, e);
        // Counted before the calls below, so the progress line includes this run.
        ++done;
        if (r.passed) ++passed;
        finished(r);
        progress(&r);
    };

    auto start = [&](const RunJob& job) {
        Running run;
        run.job = job;
        run.dir = work / RunName(job);
        std::error_code e;
        fs::remove_all(run.dir, e);
        fs::create_directories(run.dir / "data", e);
        if (config.record) run.record = replays / (RunName(job) + ".txt");
        std::string error;
        // Set before the spawn, because a failed start is concluded too and needs a start time.
        run.started = Clock::now();
        pid_t pid = Spawn(Arguments(config, job, run.dir / "data", run.dir / "summary.json", run.record),
                          run.dir / "log.txt", error);
        if (pid < 0) {
            std::fprintf(stderr, "\ncurlwood-balance: %s\n", error.c_str());
            // A job that cannot start still counts as done and is not tried again; otherwise the
            // loop would have no end.
            conclude(run, RunResult::Failed(job.level, job.seed, "crash"), false);
            return;
        }
        running.emplace(pid, std::move(run));
    };

    progress(nullptr);
    while (next < total || !running.empty()) {
        if (stopFlag) {
            // Runs cut short here are not handed to `finished`, and their half-written replays go
            // too.
            for (auto& [pid, run] : running) {
                KillGroup(pid);
                fs::remove(run.record, ec);
                fs::remove_all(run.dir, ec);
            }
            running.clear();
            KillOrphans([](pid_t) { return false; });
            if (config.progressBar) std::printf("\n");
            fs::remove_all(work, ec);
            return false;
        }
        while (next < total && static_cast<int>(running.size()) < config.jobs) start(jobs[next++]);

        bool any = false;
        int status = 0;
        pid_t pid;
        rusage usage{};
        while ((pid = wait4(-1, &status, WNOHANG, &usage)) > 0) {
            auto it = running.find(pid);
            // Orphans the tool adopted are reaped by this wait as well; they belong to no job.
            if (it == running.end()) continue;
            any = true;
            Running run = std::move(it->second);
            // Taken out before KillOrphans asks which children are workers, and before conclude
            // counts the run.
            running.erase(it);
            // Whatever the worker's session still holds goes with it.
            kill(-pid, SIGKILL);
            // The worker is reaped and gone from /proc, but its pid still marks the session and
            // group of whatever it left behind.
            KillTree(pid);
            KillOrphans([&](pid_t p) { return running.count(p) > 0; });
            RunResult r;
            std::string text, error;
            // Death by signal counts as a crash even if a summary was written. After a normal exit
            // the summary decides, not the exit code.
            if (WIFSIGNALED(status)) {
                conclude(run, RunResult::Failed(run.job.level, run.job.seed, "crash"), true, &usage);
            } else if (TextFile::Read(run.dir / "summary.json", text, error) &&
                       RunResult::FromSummary(text, r, error)) {
                conclude(run, r, false, &usage);
            } else {
                conclude(run, RunResult::Failed(run.job.level, run.job.seed, "crash"), true, &usage);
            }
        }
        const auto now = Clock::now();
        for (auto it = running.begin(); it != running.end();) {
            if (std::chrono::duration<double>(now - it->second.started).count() <= config.timeoutSeconds) {
                ++it;
                continue;
            }
            any = true;
            // This also reaps the worker, so the wait4 loop will not see it; the entry has to be
            // erased here.
            KillGroup(it->first);
            Running run = std::move(it->second);
            it = running.erase(it);
            KillOrphans([&](pid_t p) { return running.count(p) > 0; });
            conclude(run, RunResult::Failed(run.job.level, run.job.seed, "hang"), true);
        }
        // The bar's clock keeps going while long runs play.
        if (config.progressBar && now - drawn > std::chrono::milliseconds(500)) progress(nullptr);
        // Sleeps only when no run ended in this turn, so a freed slot is filled again at once.
        if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    if (config.progressBar) std::printf("\n");
    fs::remove_all(work, ec);
    return true;
}

}  // namespace balance
