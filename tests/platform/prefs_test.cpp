#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>

#include "services_temp_dir.h"

namespace {

using namespace std::string_literals;
// Separators, a NUL byte and SQL are just text to the store.
const std::string kOdd = "a|b\0c'; DROP TABLE prefs;--"s;

TEST(Prefs, ValuesByTypeSurviveASaveAndReopen) {
    td_test::TempDir tmp;
    const auto file = tmp / "prefs.sqlite";
    {
        eng::Log log;
        eng::Prefs prefs(log, file);
        prefs.setInt("clvl", 7);
        prefs.setFloat("lDV", 0.7f);
        prefs.setString("_medium_5PD_1", kOdd);
        prefs.setInt("gone", 1);
        prefs.deleteKey("gone");
        EXPECT_EQ(prefs.getInt("lDV", -1), -1);  // another type: the default
        EXPECT_EQ(prefs.getFloat("absent", 2.5f), 2.5f);
        EXPECT_TRUE(prefs.save());
        EXPECT_FALSE(prefs.dirty());
    }
    eng::Log log;
    eng::Prefs prefs(log, file);
    EXPECT_EQ(prefs.getInt("clvl"), 7);
    EXPECT_EQ(prefs.getFloat("lDV"), 0.7f);
    EXPECT_EQ(prefs.getString("_medium_5PD_1"), kOdd);
    EXPECT_FALSE(prefs.hasKey("gone"));
    EXPECT_EQ(prefs.size(), 3u);

    prefs.deleteAll();
    prefs.setInt("after", 1);
    EXPECT_TRUE(prefs.save());
    eng::Prefs again(log, file);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(again.getInt("after"), 1);
}

TEST(Prefs, FloatsComeBackBitForBit) {
    td_test::TempDir tmp;
    const auto file = tmp / "prefs.sqlite";
    const float cases[] = {0.7f, 0.1f, -0.0f, 1e-45f, std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(), std::bit_cast<float>(0x7fc01234u),
                           std::bit_cast<float>(0xff800001u)};
    eng::Log log;
    {
        eng::Prefs prefs(log, file);
        for (std::size_t i = 0; i < std::size(cases); ++i) prefs.setFloat("f" + std::to_string(i), cases[i]);
        ASSERT_TRUE(prefs.save());
    }
    eng::Prefs prefs(log, file);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.getFloat("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(cases[i]))
            << i;
}

TEST(Prefs, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    td_test::TempDir tmp;
    const auto file = tmp / "prefs.sqlite";
    const std::string garbage(5000, 'x');
    std::ofstream(file, std::ios::binary) << garbage;
    std::ofstream(tmp / "prefs.sqlite.corrupt-1") << "an earlier one";
    eng::Log log;
    {
        eng::Prefs prefs(log, file);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(prefs.size(), 0u);
        EXPECT_TRUE(log.contains("moved aside as prefs.sqlite.corrupt-2"));
        prefs.setInt("isM", 0);
        EXPECT_TRUE(prefs.save());
    }
    std::ifstream aside(tmp / "prefs.sqlite.corrupt-2", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage);
    eng::Prefs prefs(log, file);
    EXPECT_EQ(prefs.getInt("isM", 1), 0);
}

// A file of no bytes reads, to SQLite, as an empty database: the player's
// progress would be gone without a word. It is kept aside and logged like
// any damaged store, and the game goes on with a fresh one.
TEST(Prefs, AnEmptyFileIsMovedAsideAndLoggedAsADamagedOneIs) {
    td_test::TempDir tmp;
    const auto file = tmp / "prefs.sqlite";
    std::ofstream(file, std::ios::binary).close();
    ASSERT_EQ(std::filesystem::file_size(file), 0u);
    eng::Log log;
    {
        eng::Prefs prefs(log, file);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(prefs.size(), 0u);
        EXPECT_TRUE(log.contains("prefs.sqlite could not be read (it is empty, 0 bytes); moved aside as "
                                 "prefs.sqlite.corrupt-1"));
        prefs.setInt("clvl", 4);
        EXPECT_TRUE(prefs.save());
    }
    EXPECT_EQ(std::filesystem::file_size(tmp / "prefs.sqlite.corrupt-1"), 0u);
    eng::Log again;
    eng::Prefs prefs(again, file);
    EXPECT_EQ(prefs.getInt("clvl", 1), 4);
    EXPECT_FALSE(again.contains("moved aside")) << "a store that was used is never empty";
}

// On a full disk the store cannot be made: the game goes on without it, and
// leaves nothing behind. An empty file of its own making, left there, would
// read on every later start as a store that lost what it held: logged as
// damaged, kept aside once more each run (.corrupt-1, -2, ...).
TEST(Prefs, AStoreThatCouldNotBeMadeOnAFullDiskLeavesNoEmptyFileBehind) {
    td_test::TempDir tmp;
    const auto file = tmp / "prefs.sqlite";
    for (int run = 0; run < 3; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No file may grow past 0 bytes, as on a disk with no room left.
            const rlimit none{0, 0};
            signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(2);
            eng::Log log;
            eng::Prefs prefs(log, file);
            prefs.setInt("clvl", 4);
            _exit(prefs.save() ? 3 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << ": " << status;
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) left.push_back(entry.path().filename());
    EXPECT_TRUE(left.empty()) << left.front();

    // Room again: a fresh store, and no word of damage.
    eng::Log log;
    {
        eng::Prefs prefs(log, file);
        EXPECT_TRUE(prefs.persistent());
        prefs.setInt("clvl", 4);
        EXPECT_TRUE(prefs.save());
    }
    EXPECT_FALSE(log.contains("could not be read")) << "nothing was lost";
    EXPECT_EQ(eng::Prefs(log, file).getInt("clvl", 1), 4);
}

// The store is private to the player, as every file of the data folder is:
// made so, and made so again when an older build left it readable by all.
TEST(Prefs, TheStoreFileIsReadableByItsOwnerOnly) {
    td_test::TempDir tmp;
    const auto file = tmp / "prefs.sqlite";
    auto mode = [&] { return std::filesystem::status(file).permissions() & std::filesystem::perms::all; };
    const auto ownerReadWrite = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    eng::Log log;
    {
        eng::Prefs prefs(log, file);
        prefs.setInt("clvl", 4);
        ASSERT_TRUE(prefs.save());
        EXPECT_EQ(mode(), ownerReadWrite);
    }
    std::filesystem::permissions(file, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    eng::Prefs prefs(log, file);
    EXPECT_EQ(prefs.getInt("clvl", 1), 4);
    EXPECT_EQ(mode(), ownerReadWrite);
}

// A store whose rows are out of key order passes SQLite's quick check; a
// saved value then went in beside the old one and the old one read back.
TEST(Prefs, AStoreWithRowsOutOfKeyOrderIsMovedAsideAndSavesHold) {
    td_test::TempDir tmp;
    const auto file = tmp / "prefs.sqlite";
    std::filesystem::copy_file(std::filesystem::path(TD_SOURCE_DIR) / "fuzz/corpus/prefs_file/rows_out_of_key_order", file);
    eng::Log log;
    {
        eng::Prefs prefs(log, file);
        EXPECT_TRUE(log.contains("moved aside as prefs.sqlite.corrupt-1"));
        EXPECT_EQ(prefs.size(), 0u);
        prefs.setInt("lScH20", 4321);
        EXPECT_TRUE(prefs.save());
    }
    eng::Prefs again(log, file);
    EXPECT_EQ(again.getInt("lScH20", -1), 4321);
}

TEST(Prefs, ADatabaseOfAnotherShapeIsMovedAside) {
    td_test::TempDir tmp;
    const auto file = tmp / "prefs.sqlite";
    {
        eng::Log log;
        eng::Prefs prefs(log, file);
        prefs.setInt("x", 1);
        ASSERT_TRUE(prefs.save());
    }
    // Truncating a database in the middle of its pages damages it.
    std::filesystem::resize_file(file, 600);
    eng::Log log;
    eng::Prefs prefs(log, file);
    EXPECT_EQ(prefs.size(), 0u);
    EXPECT_TRUE(std::filesystem::exists(tmp / "prefs.sqlite.corrupt-1"));
}

TEST(Prefs, WithoutAWritableFolderTheGameGoesOnInMemory) {
    td_test::TempDir tmp;
    eng::Log log;
    eng::Prefs prefs(log, tmp / "missing-folder" / "prefs.sqlite");
    EXPECT_FALSE(prefs.persistent());
    prefs.setInt("a", 3);
    EXPECT_EQ(prefs.getInt("a"), 3);
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(log.contains("will not be kept"));
}

// A child process saves a first set, then saves ever newer sets of many
// keys in a loop until it is killed with SIGKILL, mostly in the middle of a
// save. Reopened, the store must hold one whole saved set: every value from
// the same save, the last one the child reported or the one it was writing
// when it finished just before the kill.
TEST(Prefs, AKillInTheMiddleOfASaveLeavesTheLastSavedSetWhole) {
    td_test::TempDir tmp;
    const auto file = tmp / "prefs.sqlite";
    constexpr int kKeys = 3000;
    int killedMidSave = 0;
    for (int round = 0; round < 8; ++round) {
        std::filesystem::remove(file);
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipefd[0]);
            eng::Log log;
            eng::Prefs prefs(log, file);
            for (int generation = 1;; ++generation) {
                for (int k = 0; k < kKeys; ++k) {
                    prefs.setInt("k" + std::to_string(k), generation);
                    prefs.setString("s" + std::to_string(k), std::string(40, static_cast<char>('a' + generation % 26)));
                }
                prefs.setInt("generation", generation);
                const int saving = -generation;  // a save begins
                if (write(pipefd[1], &saving, sizeof saving) != sizeof saving) _exit(4);
                if (!prefs.save()) _exit(3);
                const int saved = generation;
                if (write(pipefd[1], &saved, sizeof saved) != sizeof saved) _exit(4);
            }
        }
        close(pipefd[1]);
        // Wait for a couple of whole saves and the start of the next one,
        // then kill after a pause that differs from round to round.
        int acked = 0;
        int message = 0;
        while (acked < 2 || message > 0) {
            ASSERT_EQ(read(pipefd[0], &message, sizeof message), static_cast<ssize_t>(sizeof message));
            if (message > 0) acked = message;
        }
        usleep(static_cast<useconds_t>(300 + 900 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        int g;
        while (read(pipefd[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g))
            if (g > 0) acked = g;
        close(pipefd[0]);

        std::filesystem::path journal = file;
        journal += "-journal";
        if (std::filesystem::exists(journal)) ++killedMidSave;

        eng::Log log;
        eng::Prefs prefs(log, file);
        const int generation = prefs.getInt("generation", -1);
        EXPECT_TRUE(generation == acked || generation == acked + 1) << generation << " after " << acked;
        int mixed = 0;
        for (int k = 0; k < kKeys; ++k) {
            if (prefs.getInt("k" + std::to_string(k), -1) != generation) ++mixed;
            if (prefs.getString("s" + std::to_string(k)) != std::string(40, static_cast<char>('a' + generation % 26)))
                ++mixed;
        }
        EXPECT_EQ(mixed, 0) << "round " << round;
        EXPECT_FALSE(log.contains("moved aside"));
    }
    // At least one kill must have hit a save under way, or the test proved nothing.
    EXPECT_GT(killedMidSave, 0);
}

}  // namespace
