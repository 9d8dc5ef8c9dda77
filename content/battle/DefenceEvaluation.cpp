/*
 * Turns battles into scored, printable results, either in this process or spread over forked
 * children joined by pipes. In a child, a seed and script go through playSeed, are encoded as text
 * and travel back to the parent, which decodes them in receive and hands them to the caller's
 * done. The run loop is single-threaded: it fills free workers, sleeps in poll, then collects
 * answers, so next and done are called one at a time in the caller's process. A worker's two
 * descriptors, pid and busy flag change together, and a pid of -1 marks a slot that has to be
 * started again.
 */
#include "content/battle/DefenceEvaluation.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "content/battle/BattleRunner.h"

namespace content::battle {

// Failures come back in the error field; nothing is played when the script does not parse.
SeedResult playSeed(int map, const std::string& difficulty, std::uint64_t seed, const std::string& script) {
    SeedResult out;
    out.seed = seed;
    BuildScriptParse parsed = parseBuildScript(script);
    if (!parsed.script) {
        out.error = "the script does not read: " + parsed.error;
        return out;
    }
    BattleRunOptions o;
    o.map = map;
    o.difficulty = difficulty;
    o.seed = seed;
    o.buildScript = std::move(parsed.script);
    const BattleRunReport r = runBattle(o);
    // The first cause wins: a battle that could not run, then its first logged error, then one
    // that never ended. The figures below are copied even when an error is set.
    if (!r.error.empty()) out.error = r.error;
    else if (!r.errors.empty()) out.error = "the battle logged an error: " + r.errors.front();
    else if (!r.finished) out.error = "the battle did not end";
    out.won = r.won;
    out.lost = r.lost;
    out.wavesReached = r.wavesReached;
    out.countWaves = r.countWaves;
    out.health = r.health;
    out.ticks = r.ticks;
    // With no waves both counts stay 0, which seedScore and describeSeed take as a share of 0.
    if (!r.waves.empty()) {
        out.lastSpawned = r.waves.back().spawned;
        out.lastKilled = r.waves.back().killed;
    }
    out.stateHash = r.stateHash;
    out.seconds = r.seconds;
    for (const std::string& line : r.buildLines) {
        if (line.find("): refused ") != std::string::npos) ++out.refusals;
        // The marker is 11 characters long, so the rest of the line after it is the tower name
        // that keys the count.
        const std::size_t at = line.find("): boosted ");
        if (at != std::string::npos) ++out.boosts[line.substr(at + 11)];
    }
    return out;
}

// Worked numbers: a win with 17 health gives 1017; a loss at wave 13 with 37 of 50 units killed
// gives 10 * 12 + 10 * 0.74 = 127.4.
double seedScore(const SeedResult& r) {
    if (!r.error.empty()) return -1.0;
    if (r.won) return kWinScore + r.health;
    const double share = r.lastSpawned > 0 ? static_cast<double>(r.lastKilled) / r.lastSpawned : 0.0;
    return 10.0 * (r.wavesReached - 1) + 10.0 * share;
}

std::string describeSeed(const SeedResult& r) {
    char buf[200];
    if (!r.error.empty()) return "error: " + r.error;
    if (r.won) {
        std::snprintf(buf, sizeof buf, "won, health %d, %d ticks", r.health, r.ticks);
    } else {
        // Integer division rounds down, so 2 killed of 3 shows as 66%.
        const int share = r.lastSpawned > 0 ? 100 * r.lastKilled / r.lastSpawned : 0;
        std::snprintf(buf, sizeof buf, "%s at wave %d of %d (%d%% of its units killed), %d ticks",
                      r.lost ? "lost" : "unfinished", r.wavesReached, r.countWaves, share, r.ticks);
    }
    return buf;
}

// The twelve fixed fields are written every time, while boost and error lines appear only when
// there is something to say. A new fixed field needs a matching key in decodeSeedResult and a
// higher count there.
std::string encodeSeedResult(const SeedResult& r) {
    std::ostringstream o;
    o << "seed " << r.seed << "\nwon " << r.won << "\nlost " << r.lost << "\nwaves " << r.wavesReached << "\ncount "
      << r.countWaves << "\nhealth " << r.health << "\nticks " << r.ticks << "\nlastSpawned " << r.lastSpawned
      << "\nlastKilled " << r.lastKilled << "\nrefusals " << r.refusals << "\nhash " << r.stateHash << "\nseconds "
      << r.seconds << "\n";
    for (const auto& [name, n] : r.boosts) o << "boost " << name << " " << n << "\n";
    if (!r.error.empty()) {
        std::string e = r.error;
        // The decoder works line by line, so a newline inside the error would start a line with an
        // unknown key and get the whole answer rejected.
        for (char& c : e)
            if (c == '\n') c = ' ';
        o << "error " << e << "\n";
    }
    return o.str();
}

// Strict on purpose of detecting damage: an unknown key, an unreadable value or a wrong number of
// fixed fields gives nullopt, which receive treats like a dead worker.
std::optional<SeedResult> decodeSeedResult(const std::string& text) {
    SeedResult r;
    std::istringstream in(text);
    std::string line;
    int fields = 0;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string key;
        l >> key;
        if (key == "error") {
            // Skips the key and its space, keeping the spaces within the message. A bare key still
            // yields a non-empty error, since an empty one would mean success.
            r.error = line.size() > 6 ? line.substr(6) : "unknown";
            continue;
        }
        if (key == "boost") {
            std::string name;
            int n = 0;
            // The name is read as one word, so a boost name must not contain spaces.
            if (!(l >> name >> n)) return std::nullopt;
            r.boosts[name] = n;
            continue;
        }
        bool ok = true;
        if (key == "seed") ok = static_cast<bool>(l >> r.seed);
        else if (key == "won") ok = static_cast<bool>(l >> r.won);
        else if (key == "lost") ok = static_cast<bool>(l >> r.lost);
        else if (key == "waves") ok = static_cast<bool>(l >> r.wavesReached);
        else if (key == "count") ok = static_cast<bool>(l >> r.countWaves);
        else if (key == "health") ok = static_cast<bool>(l >> r.health);
        else if (key == "ticks") ok = static_cast<bool>(l >> r.ticks);
        else if (key == "lastSpawned") ok = static_cast<bool>(l >> r.lastSpawned);
        else if (key == "lastKilled") ok = static_cast<bool>(l >> r.lastKilled);
        else if (key == "refusals") ok = static_cast<bool>(l >> r.refusals);
        else if (key == "hash") ok = static_cast<bool>(l >> r.stateHash);
        else if (key == "seconds") ok = static_cast<bool>(l >> r.seconds);
        else ok = false;
        if (!ok) return std::nullopt;
        ++fields;
    }
    // Boost and error lines skip the counter, so a text cut short between fields is caught here.
    if (fields != 12) return std::nullopt;
    return r;
}

// ---------------------------------------------------------------------------
// The workers.

namespace {

// A pipe may take only part of a large script at once, so the loop goes on from where the last
// write stopped; a signal merely repeats the call.
bool writeAll(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t n) {
    auto* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        // Zero means the other end has closed, so a message that stops halfway is a failure too.
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

// Messages are a length and that many bytes; nothing here is near 1 GB.
constexpr std::uint32_t kMaxMessage = 1u << 30;

bool writeMessage(int fd, const std::string& text) {
    // The length goes out in the machine's own byte order, which suits two ends that are forks of
    // the same process.
    const auto n = static_cast<std::uint32_t>(text.size());
    return writeAll(fd, &n, sizeof n) && writeAll(fd, text.data(), text.size());
}

bool readMessage(int fd, std::string& text) {
    std::uint32_t n = 0;
    // The limit is checked before the resize, so a garbled length cannot ask for a huge
    // allocation.
    if (!readAll(fd, &n, sizeof n) || n > kMaxMessage) return false;
    text.resize(n);
    return n == 0 || readAll(fd, text.data(), n);
}

// A worker's life: a seed and a script in, the result out, until the pipe closes.
[[noreturn]] void workerMain(int map, const std::string& difficulty, int in, int out) {
    for (;;) {
        std::uint64_t seed = 0;
        std::string script, answer;
        // A closed pipe is the normal end. _exit leaves out the exit handlers and stream flushing
        // that the child inherited from the parent.
        if (!readAll(in, &seed, sizeof seed) || !readMessage(in, script)) _exit(0);
        answer = encodeSeedResult(playSeed(map, difficulty, seed, script));
        if (!writeMessage(out, answer)) _exit(1);
    }
}

// Resetting the descriptor makes a second call harmless and keeps a reused number from being
// closed by mistake.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

BattleWorkers::BattleWorkers(int map, std::string difficulty, int jobs) : map_(map), difficulty_(std::move(difficulty)) {
    // A worker that died leaves a pipe nobody reads: writing to it must
    // fail, not end the search.
    ::signal(SIGPIPE, SIG_IGN);
    // Sized once and never again, because run keeps pointers to the elements. A start that fails
    // here leaves pid at -1, and run tries it again.
    workers_.resize(static_cast<std::size_t>(jobs > 0 ? jobs : 0));
    for (Worker& w : workers_) start(w);
}

BattleWorkers::~BattleWorkers() {
    for (Worker& w : workers_) stop(w);
}

// Needs a slot whose descriptors are already closed, as they are overwritten. On failure the slot
// is left untouched and both pipes are released.
bool BattleWorkers::start(Worker& w) {
    int toWorker[2], fromWorker[2];
    if (::pipe(toWorker) != 0) return false;
    if (::pipe(fromWorker) != 0) {
        ::close(toWorker[0]);
        ::close(toWorker[1]);
        return false;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {toWorker[0], toWorker[1], fromWorker[0], fromWorker[1]}) ::close(fd);
        return false;
    }
    if (pid == 0) {
        // The other workers' pipes stay open only in the search, so that
        // each worker sees its own close.
        for (Worker& other : workers_) {
            // Were this copy of another worker's write end kept, that worker would not see its
            // pipe close, and stop would wait for it forever.
            closeFd(other.toWorker);
            closeFd(other.fromWorker);
        }
        ::close(toWorker[1]);
        ::close(fromWorker[0]);
        workerMain(map_, difficulty_, toWorker[0], fromWorker[1]);
    }
    ::close(toWorker[0]);
    ::close(fromWorker[1]);
    w.pid = pid;
    w.toWorker = toWorker[1];
    w.fromWorker = fromWorker[0];
    w.busy = false;
    return true;
}

// Closing comes before waiting, or the worker would stay blocked in its read. One that is in the
// middle of a battle plays it out first, then fails to write its answer and exits.
void BattleWorkers::stop(Worker& w) {
    closeFd(w.toWorker);  // the worker ends at the close
    closeFd(w.fromWorker);
    if (w.pid > 0) {
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    w.pid = -1;
    w.busy = false;
}

bool BattleWorkers::send(Worker& w, const Task& task) {
    // The reference keeps the temporary string alive to the end of the function; a task without a
    // script is sent as an empty one.
    const std::string& script = task.script ? *task.script : std::string();
    return w.toWorker >= 0 && writeAll(w.toWorker, &task.seed, sizeof task.seed) && writeMessage(w.toWorker, script);
}

// Blocks until a whole answer or the end of the pipe arrives. The slot's task is left alone even
// when the worker is replaced, since run passes it to done afterwards.
SeedResult BattleWorkers::receive(Worker& w) {
    std::string text;
    if (readMessage(w.fromWorker, text))
        if (std::optional<SeedResult> r = decodeSeedResult(text)) return *r;
    // The worker died in the battle (or answered nonsense): it is replaced.
    SeedResult failed;
    failed.seed = w.task.seed;
    // Closing first also ends a worker that is still alive after a bad answer, so the wait below
    // can return.
    closeFd(w.toWorker);
    closeFd(w.fromWorker);
    int status = 0;
    if (w.pid > 0 && ::waitpid(w.pid, &status, 0) == w.pid && WIFSIGNALED(status))
        failed.error = "the battle's worker process died of signal " + std::to_string(WTERMSIG(status));
    else
        failed.error = "the battle's worker process ended in the battle";
    w.pid = -1;
    start(w);
    return failed;
}

// Results reach done in the order battles finish, not the order next gave them out.
void BattleWorkers::run(const Next& next, const Done& done) {
    if (workers_.empty()) {
        while (std::optional<Task> t = next()) {
            ++battles_;
            done(*t, playSeed(map_, difficulty_, t->seed, t->script ? *t->script : std::string()));
        }
        return;
    }
    for (;;) {
        // Every free worker takes a battle while there are any.
        bool more = true;
        for (Worker& w : workers_) {
            if (w.busy || !more) continue;
            // Tried before next is asked, so a failed fork does not lose a task.
            if (w.pid < 0 && !start(w)) continue;
            std::optional<Task> t = next();
            if (!t) {
                more = false;
                continue;
            }
            w.task = *t;
            w.busy = true;
            ++battles_;
            if (!send(w, *t)) {
                // The worker is gone: its result says so, and it is replaced.
                w.busy = false;
                SeedResult failed = receive(w);
                done(w.task, std::move(failed));
            }
        }
        // Rebuilt on every pass, because a replaced worker has new descriptors. Entry i of both
        // lists belongs to the same worker.
        std::vector<pollfd> fds;
        std::vector<Worker*> busy;
        for (Worker& w : workers_)
            if (w.busy) {
                fds.push_back({w.fromWorker, POLLIN, 0});
                busy.push_back(&w);
            }
        if (fds.empty()) {
            // Nothing is running and next had no task, so no further result can bring more work.
            if (!more) return;
            // No worker could be started: the battles are played here.
            std::optional<Task> t = next();
            if (!t) return;
            ++battles_;
            done(*t, playSeed(map_, difficulty_, t->seed, t->script ? *t->script : std::string()));
            continue;
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // Any event counts, not just readable data: a worker's death shows up as a hang-up,
            // and receive turns it into a failed result.
            if (fds[i].revents == 0) continue;
            Worker& w = *busy[i];
            // Freed before done is called; the next pass asks next again, even if it had none
            // before.
            w.busy = false;
            SeedResult r = receive(w);
            done(w.task, std::move(r));
        }
    }
}

}  // namespace content::battle
