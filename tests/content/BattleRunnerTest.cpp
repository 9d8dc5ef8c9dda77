// The headless battle runner: its command line, and one replay of map 1
// without towers (the same seed gives the same lines and the same hash).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/battle/BattleRunner.h"

using content::battle::BattleRunOptions;
using content::battle::BattleRunReport;
using content::battle::parseRunnerArgs;
using content::battle::runBattle;

// Checks that the parser fills the options from pairs of a name and a value, and that a command
// line with nothing on it is valid and yields the defaults.
TEST(BattleRunnerArgs, ReadsMapDifficultyAndSeed) {
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so a parser that goes through a
    // signed or floating-point type would fail here.
    const auto a = parseRunnerArgs({"--map", "1", "--difficulty", "Hard", "--seed", "18446744073709551615"});
    EXPECT_TRUE(a.error.empty()) << a.error;
    EXPECT_EQ(a.options.map, 1);
    EXPECT_EQ(a.options.difficulty, "Hard");
    EXPECT_EQ(a.options.seed, 18446744073709551615ULL);
    const auto defaults = parseRunnerArgs({});
    EXPECT_EQ(defaults.options.map, 1);
    EXPECT_EQ(defaults.options.difficulty, "Easy");
    // Help is recognised after other options too, not just as the first argument.
    EXPECT_TRUE(parseRunnerArgs({"--seed", "3", "--help"}).help);
    EXPECT_NE(content::battle::runnerUsage("td_battle_runner").find("--difficulty"), std::string::npos);
}

TEST(BattleRunnerArgs, RefusesWhatItCannotPlay) {
    // The rows cover a missing value, map numbers outside 1 to 21, trailing letters, an empty
    // value, a difficulty in the wrong case, a negative or fractional seed, a seed of 2^64 (one
    // more than fits), an unknown option and a bare word.
    const std::vector<std::vector<std::string>> bad = {
        {"--map"},          {"--map", "0"},       {"--map", "22"},         {"--map", "-1"},
        {"--map", "1x"},    {"--map", ""},        {"--difficulty", "easy"}, {"--difficulty"},
        {"--seed", "-3"},   {"--seed", "1.5"},    {"--seed", "18446744073709551616"},
        {"--fast"},         {"map", "1"},
    };
    for (const auto& args : bad) {
        const auto r = parseRunnerArgs(args);
        EXPECT_FALSE(r.error.empty()) << args.front();
        // A refusal must stay distinct from a request for help, so a caller can tell the two
        // results apart.
        EXPECT_FALSE(r.help);
    }
}

TEST(BattleRunner, OtherMapsPlayToTheirEndToo) {
    // Map 21 is the highest number the parser accepts; 22 is among the refused ones above.
    for (int map : {2, 21}) {
        BattleRunOptions o;
        o.map = map;
        const auto r = runBattle(o);
        EXPECT_TRUE(r.error.empty()) << map << ": " << r.error;
        // Comparing with an empty list, rather than calling empty(), makes a failure print the
        // entries themselves.
        EXPECT_EQ(r.errors, std::vector<std::string>{}) << map;
        EXPECT_TRUE(r.finished) << map;
        EXPECT_FALSE(r.waves.empty());
    }
}

// Runs the same options twice and compares summary, state hash and each wave line, then pins the
// outcome of the run to known numbers.
TEST(BattleRunner, MapOneWithoutTowersReplaysExactly) {
    BattleRunOptions o;
    o.map = 1;
    o.difficulty = "Medium";
    o.seed = 12345;
    std::vector<std::string> heard;
    // The listener is called during the run; the count checked further down shows that it heard as
    // many lines as the report holds.
    const auto first = runBattle(o, [&](const content::battle::WaveLine& l) {
        heard.push_back(content::battle::formatWaveLine(l));
    });
    // These stop the test early, since two runs that both failed could also compare equal.
    ASSERT_TRUE(first.error.empty()) << first.error;
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.errors, std::vector<std::string>{});
    // The second run has no listener, so equal results also show that listening does not change
    // the battle.
    const auto second = runBattle(o);
    EXPECT_EQ(content::battle::formatSummary(o, first), content::battle::formatSummary(o, second));
    EXPECT_EQ(first.stateHash, second.stateHash);
    // This must be fatal: the loop indexes the second list by the length of the first.
    ASSERT_EQ(first.waves.size(), second.waves.size());
    for (std::size_t i = 0; i < first.waves.size(); ++i)
        EXPECT_EQ(content::battle::formatWaveLine(first.waves[i]), content::battle::formatWaveLine(second.waves[i]));
    EXPECT_EQ(heard.size(), first.waves.size());
    // How fast it ran is the one thing of a run that is not the same twice.
    EXPECT_GT(first.seconds, 0.0);
    EXPECT_NE(content::battle::formatSpeed(first).find(" ticks per second, "), std::string::npos);
    // A report filled by hand gives fixed figures: 12793 / 0.5 = 25586 ticks per second, and at
    // 0.04 s of game time a tick that is 511.72 s played in 0.5 s, printed as 1023 times.
    BattleRunReport timed;
    timed.ticks = 12793;
    timed.seconds = 0.5;
    EXPECT_EQ(content::battle::formatSpeed(timed),
              "speed: 12793 ticks in 0.500 s, 25586 ticks per second, 1023 times real time");
    // With no measured time both rates are printed as 0 instead of being divided by zero.
    timed.seconds = 0.0;  // a clock too coarse to see the run
    EXPECT_EQ(content::battle::formatSpeed(timed), "speed: 12793 ticks in 0.000 s, 0 ticks per second, 0 times real time");

    // Without towers every wave spawns exactly its spawn list and every unit
    // that reaches the end of its road costs a point of health: map 1's
    // first waves bring 6 and 14 soldiers against 20 health.
    ASSERT_GE(first.waves.size(), 2u);
    EXPECT_EQ(first.waves[0].wave, 1);
    EXPECT_EQ(first.waves[0].spawned, 6);
    EXPECT_EQ(first.waves[0].arrived, 6);
    EXPECT_EQ(first.waves[0].killed, 0);
    // 20 health less 6 arrivals leaves 14, which the 14 units of the second wave bring to 0.
    EXPECT_EQ(first.waves[0].health, 14);
    EXPECT_EQ(first.waves[1].spawned, 14);
    EXPECT_EQ(first.waves[1].health, 0);
    EXPECT_TRUE(first.lost);
    EXPECT_EQ(first.health, 0);
    EXPECT_EQ(first.money, 90);
    EXPECT_EQ(first.score, 0);
}

TEST(BattleRunner, EveryDifficultyPlaysMapOneToItsEnd) {
    for (const char* d : {"Easy", "Medium", "Hard"}) {
        BattleRunOptions o;
        o.difficulty = d;
        const auto r = runBattle(o);
        EXPECT_TRUE(r.error.empty()) << d << ": " << r.error;
        EXPECT_EQ(r.errors, std::vector<std::string>{}) << d;
        EXPECT_TRUE(r.finished) << d;
        // This is the number of waves the level has, not the number played: a lost battle ends
        // sooner.
        EXPECT_EQ(r.countWaves, 15);
    }
}

TEST(BattleRunnerArgs, SavesAtATickAndContinuesOnlyWithASave) {
    const auto a = parseRunnerArgs({"--save-at-tick", "1500", "--continue"});
    EXPECT_TRUE(a.error.empty()) << a.error;
    EXPECT_EQ(a.options.saveAtTick, 1500);
    EXPECT_TRUE(a.options.continueFromSave);
    // Asking for a save also selects this frame rate. Code that fills the options itself, as the
    // next test does, has to set it too.
    EXPECT_EQ(a.options.framesPerSecond, content::battle::kSaveRunFramesPerSecond);
    // -1 stands for no save, and so it is refused below as a typed value. 2147483648 is refused as
    // one more than a 32-bit int holds.
    EXPECT_EQ(parseRunnerArgs({}).options.saveAtTick, -1);
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--continue"}, {"--save-at-tick"}, {"--save-at-tick", "-1"},
                                               {"--save-at-tick", "2147483648"}, {"--save-at-tick", "x"}})
        EXPECT_FALSE(parseRunnerArgs(bad).error.empty()) << bad.front();
    const std::string usage = content::battle::runnerUsage("td_battle_runner");
    EXPECT_NE(usage.find("--save-at-tick"), std::string::npos);
    EXPECT_NE(usage.find("--continue"), std::string::npos);
}

// A save tick that is never reached does not keep the battle from finishing; the note gives the
// reason, and no continuation takes place.
TEST(BattleRunnerSave, ASaveBeforeTheFirstWaveOrAfterTheEndIsReported) {
    BattleRunOptions o;
    o.framesPerSecond = content::battle::kSaveRunFramesPerSecond;
    o.saveAtTick = 100000;  // the battle (lost without towers) ends long before
    o.continueFromSave = true;
    const auto r = runBattle(o);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.saved);
    EXPECT_NE(r.saveNote.find("ended before tick 100000"), std::string::npos);
    EXPECT_FALSE(r.continued);
}

// A temporary folder that cannot be had (TMPDIR naming nothing, or a file)
// is an error of the run, named, not a crash.
TEST(BattleRunner, WithoutATemporaryFolderTheRunSaysSo) {
    const char* was = std::getenv("TMPDIR");
    // The value is copied because a later setenv may invalidate the pointer from getenv. After
    // this the pointer serves only to tell whether the variable was set.
    const std::string before = was ? was : "";
    for (const char* tmp : {"/nonexistent/td-battle", "/dev/null"}) {
        setenv("TMPDIR", tmp, 1);
        const auto r = runBattle(BattleRunOptions{});
        // These checks are not fatal, so the loop always goes on to the restoring step below.
        EXPECT_NE(r.error.find("no temporary folder for the run's player data"), std::string::npos)
            << tmp << ": " << r.error;
        EXPECT_FALSE(r.finished);
    }
    // A variable that was unset is removed again rather than left empty, so later tests in this
    // process see the same environment.
    if (was) setenv("TMPDIR", before.c_str(), 1);
    else unsetenv("TMPDIR");
}
