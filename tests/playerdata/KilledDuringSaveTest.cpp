// The game is killed while it saves the player data: the next run reads the
// last completed save back whole.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cstring>

#include "tests/playerdata/PlayerDataFixture.h"

namespace {

// Every stored field of one save carries its generation number.
void stamp(DataManager& dm, int g) {
    dm.levelDifficultyValue = static_cast<float>(g);
    dm.currentlevel = g % 21 + 1;
    dm.isMusic = g % 2 == 0;
    dm.isSound = g % 3 == 0;
    dm.isGPS = false;  // never reached: no frame runs in the saving process
    dm.isAllOpenLevels = g % 2 == 1;
    for (int i = 0; i < DataManager::MAX_COUNT_LEVELS_IN_GAME; ++i) {
        dm.levelState[i] = g + i;
        dm.levelScoreEasy[i] = g;
        dm.levelScoreMedium[i] = g + 1;
        dm.levelScoreHard[i] = g + 2;
        dm.levelHealthEasy[i] = g + 3;
        dm.levelHealthMedium[i] = g + 4;
        dm.levelHealthHard[i] = g + 5;
    }
}

void expectStamped(const DataManager& dm, int g) {
    EXPECT_EQ(dm.levelDifficultyValue, static_cast<float>(g));
    EXPECT_EQ(dm.currentlevel, g % 21 + 1);
    EXPECT_EQ(dm.isMusic, g % 2 == 0);
    EXPECT_EQ(dm.isSound, g % 3 == 0);
    EXPECT_EQ(dm.isAllOpenLevels, g % 2 == 1);
    for (int i = 0; i < DataManager::MAX_COUNT_LEVELS_IN_GAME; ++i) {
        SCOPED_TRACE(i);
        // Levels 1 to 4 are opened again, and 21 since level 20 has a score.
        EXPECT_EQ(dm.levelState[i], i < 4 || i == 20 ? 1 : g + i);
        EXPECT_EQ(dm.levelScoreEasy[i], g);
        EXPECT_EQ(dm.levelScoreMedium[i], g + 1);
        EXPECT_EQ(dm.levelScoreHard[i], g + 2);
        EXPECT_EQ(dm.levelHealthEasy[i], g + 3);
        EXPECT_EQ(dm.levelHealthMedium[i], g + 4);
        EXPECT_EQ(dm.levelHealthHard[i], g + 5);
    }
}

// The saving game: starts from the store, then saves new generations for
// ever. It reports -g on `fd` as it begins saving generation g, and g once
// SaveUserData has returned.
[[noreturn]] void savingGame(const std::filesystem::path& dir, int fd) {
    eng::HeadlessRuntime rt;
    rt.setService(std::make_unique<eng::Storage>(rt.log(), dir));
    DataManager* dm = DataManager::FindOrCreate(rt, content::playerDataTemplate());
    if (!dm) _exit(2);
    int g = std::max(dm->levelScoreEasy[0], 100);
    auto report = [fd](int value) {
        if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(4);
    };
    for (;;) {
        stamp(*dm, ++g);
        report(-g);
        dm->SaveUserData();
        if (rt.service<eng::Prefs>().dirty()) _exit(3);  // the save failed
        report(g);
    }
}

// The next report, or nothing when the pipe ends or 20 s pass.
std::optional<int> nextReport(int fd) {
    unsigned char buf[sizeof(int)];
    std::size_t have = 0;
    while (have < sizeof buf) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) return std::nullopt;
        const ssize_t n = read(fd, buf + have, sizeof buf - have);
        if (n <= 0) return std::nullopt;
        have += static_cast<std::size_t>(n);
    }
    int value;
    std::memcpy(&value, buf, sizeof value);
    return value;
}

}  // namespace

TEST_F(PlayerDataTest, KilledDuringASaveTheNextRunReadsTheLastCompletedSaveWhole) {
    int lastCompleted = 0;
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            savingGame(dir_, fds[1]);
        }
        close(fds[1]);
        // Let a few saves complete, then kill the game as it begins the next.
        int completed = 0, last = 0;
        std::optional<int> r;
        while ((r = nextReport(fds[0]))) {
            if (*r > 0) {
                last = *r;
                ++completed;
            } else if (completed >= 3 * run) {
                break;
            }
        }
        ASSERT_TRUE(r) << "the saving game stopped reporting";
        // Each run kills it at another point of a save: at once, or a
        // little later, into the commit or a save after it.
        const useconds_t delays[] = {0, 150, 600, 2500};
        if (delays[run - 1]) usleep(delays[run - 1]);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while ((r = nextReport(fds[0])))  // reports written before the kill
            if (*r > 0) last = *r;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving game ended by itself: " << status;
        ASSERT_GT(last, lastCompleted);

        // Started again: the save completed last, or the one under way if
        // the kill came after its commit.
        startRun();
        DataManager& dm = dataManager();
        const int g = dm.levelScoreEasy[0];
        EXPECT_TRUE(g == last || g == last + 1) << "stored " << g << ", last reported " << last;
        expectStamped(dm, g);
        lastCompleted = g;
    }
}
