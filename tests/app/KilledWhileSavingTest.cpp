// A real game process (td_save_loop) killed with SIGKILL at random moments
// while it saves the player data or a running battle, and started again:
// each start must read the last completed save whole (or, before any save
// completed, start cleanly), never crash, and never lose more than the save
// that was in flight.
//
// TD_CRASH_KILLS sets the kills per kind of save (10 by default, as CI runs
// it); scripts/crash_test.sh runs 1,000 of each. TD_CRASH_SEED picks the
// moments (the same seed, the same plan of kills).

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "tests/platform/services_temp_dir.h"

namespace {

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

using Clock = std::chrono::steady_clock;

// One run of the saving game, its standard output read line by line.
class SavingGame {
public:
    SavingGame(const char* kind, const std::filesystem::path& folder) {
        int fds[2];
        if (pipe(fds) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            // TD_SAVE_LOOP points elsewhere (a copy that a rebuild leaves alone).
            const char* exe = std::getenv("TD_SAVE_LOOP") ? std::getenv("TD_SAVE_LOOP") : TD_SAVE_LOOP_EXE;
            execl(exe, exe, kind, folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
    }
    ~SavingGame() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    // The next line, or nothing when the output ends or `timeoutMs` pass.
    std::optional<std::string> line(int timeoutMs = 60000) {
        for (;;) {
            const std::size_t nl = buf_.find('\n');
            if (nl != std::string::npos) {
                std::string l = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return l;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Kills it; true when SIGKILL ended it (it had not ended by itself).
    bool killNow(std::string& how) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
        how = WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                                : "ended by signal " + std::to_string(WTERMSIG(status));
        return false;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buf_;
};

struct Figures {
    int kills = 0, duringStart = 0, duringSave = 0, cleanStarts = 0, inFlightKept = 0;
    double meanSaveMicros = 0;
};

// `kills` runs of one kind of saving game on one folder.
Figures killWhileSaving(const char* kind, int kills, unsigned seed) {
    td_test::TempDir folder;
    std::mt19937 rng(seed);
    Figures f;
    int lastDone = 0;   // the last save the game said was complete
    int lastBegun = 0;  // the save in flight when it was killed (or lastDone)
    double saveMicros = 3000, startMicros = 300000;  // running means
    int saves = 0, starts = 0;

    // Checks what a start read back; false (with a failure) when it is not
    // the last completed save, or the one in flight.
    auto checkStart = [&](const std::string& line, int& g) {
        std::istringstream words(line);
        std::string word, state, why;
        words >> word >> g >> state;
        std::getline(words, why);
        if (word != "start" || g < 0) {
            ADD_FAILURE() << "not a start line: " << line;
            return false;
        }
        if (state == "torn") {
            ADD_FAILURE() << "save " << g << " came back torn:" << why;
            return false;
        }
        if (state == "clean") {
            ++f.cleanStarts;
            if (lastDone != 0) {
                ADD_FAILURE() << "save " << lastDone << " was lost";
                return false;
            }
        } else if (g != lastDone) {
            if (g != lastBegun || lastBegun != lastDone + 1) {
                ADD_FAILURE() << "read save " << g << "; the last complete one was " << lastDone;
                return false;
            }
            ++f.inFlightKept;  // killed after its commit, before it said so
        }
        lastDone = lastBegun = g;
        return true;
    };
    // Takes in what the game said before a kill landed.
    auto drain = [&](SavingGame& game, bool started) {
        for (std::optional<std::string> l; (l = game.line(500));) {
            int n = 0;
            if (!started) {
                started = true;
                if (!checkStart(*l, n)) return false;
            } else if (std::sscanf(l->c_str(), "begin %d", &n) == 1) {
                lastBegun = n;
            } else if (std::sscanf(l->c_str(), "done %d", &n) == 1) {
                lastDone = n;
            }
        }
        return true;
    };

    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE(std::string(kind) + " run " + std::to_string(k + 1));
        SavingGame game(kind, folder.path());
        const auto began = Clock::now();

        // One run in twenty is killed at a random moment of its start
        // (reading the last save, continuing the battle, writing what a
        // start writes) or just after it.
        if (rng() % 20 == 0 && starts > 0) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, static_cast<int>(startMicros))(rng)));
            std::string how;
            if (!game.killNow(how)) ADD_FAILURE() << "the game " << how << " while it started";
            if (!drain(game, false)) return f;
            ++f.kills;
            ++f.duringStart;
            continue;
        }

        const std::optional<std::string> start = game.line();
        if (!start) {
            std::string how;
            game.killNow(how);
            ADD_FAILURE() << "the game said nothing at its start (" << how << ")";
            return f;
        }
        const double startTook = std::chrono::duration<double, std::micro>(Clock::now() - began).count();
        startMicros = (startMicros * starts + startTook) / (starts + 1);
        ++starts;
        int g = 0;
        if (!checkStart(*start, g)) return f;

        // Some saves complete, then the kill lands at a random moment of
        // the next one (or just after it).
        const int complete = static_cast<int>(rng() % 4);
        const int killDelay = std::uniform_int_distribution<int>(0, static_cast<int>(saveMicros * 1.2))(rng);
        Clock::time_point begunAt{};
        bool killed = false;
        for (std::optional<std::string> l; !killed && (l = game.line());) {
            int n = 0;
            if (std::sscanf(l->c_str(), "begin %d", &n) == 1) {
                lastBegun = n;
                begunAt = Clock::now();
                if (n - g > complete) {
                    std::this_thread::sleep_for(std::chrono::microseconds(killDelay));
                    std::string how;
                    if (!game.killNow(how)) ADD_FAILURE() << "the game " << how << " while it saved";
                    killed = true;
                }
            } else if (std::sscanf(l->c_str(), "done %d", &n) == 1) {
                lastDone = n;
                const double took = std::chrono::duration<double, std::micro>(Clock::now() - begunAt).count();
                saveMicros = (saveMicros * saves + took) / (saves + 1);
                ++saves;
            } else {
                ADD_FAILURE() << "the game said: " << *l;
                return f;
            }
        }
        if (!killed) {
            std::string how;
            game.killNow(how);
            ADD_FAILURE() << "the game stopped saving (" << how << ")";
            return f;
        }
        if (!drain(game, true)) return f;
        ++f.kills;
        ++f.duringSave;
    }
    f.meanSaveMicros = saveMicros;
    return f;
}

void report(const char* kind, const Figures& f) {
    std::printf("%s: %d kills (%d while starting, %d while saving), %d clean starts, %d saves in flight found "
                "complete, a save took %.0f us on average\n",
                kind, f.kills, f.duringStart, f.duringSave, f.cleanStarts, f.inFlightKept, f.meanSaveMicros);
}

TEST(KilledWhileSaving, PlayerDataComesBackWholeAfterEveryKill) {
    const Figures f = killWhileSaving("playerdata", envInt("TD_CRASH_KILLS", 10),
                                      static_cast<unsigned>(envInt("TD_CRASH_SEED", 1)));
    report("player data", f);
}

TEST(KilledWhileSaving, SavedBattleComesBackWholeAfterEveryKill) {
    const Figures f = killWhileSaving("battle", envInt("TD_CRASH_KILLS", 10),
                                      static_cast<unsigned>(envInt("TD_CRASH_SEED", 1)));
    report("saved battle", f);
}

}  // namespace
