// Fixed battles, played headless as td_battle_runner plays them, end in the
// very state recorded before the battle, the runtime and the window were
// made faster. Every speed-up must leave each result as it was: a changed
// order of callbacks, a random draw more or less, a sum in another order or
// a turn computed otherwise shows here as another final hash. The hashes
// were taken with the runner built from the game before that work; a change
// of the game's rules changes them too, and then they are taken again.
//
// Map 1's Easy defence (machine guns and rockets, won) and map 18's Hard
// defence on Hard (every tower type, three roads side by side, won),
// each difficulty played with its own defence as the report plays it; the
// longest battle, map 9 on Easy, is held by whole_battle_bench, too long
// for every test run under the sanitizers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/battle/BattleRunner.h"
#include "content/battle/PlayabilityReport.h"

namespace {

struct Recorded {
    int map;
    const char* difficulty;
    bool won;
    int ticks;
    const char* hash;
};

class RecordedBattle : public ::testing::TestWithParam<Recorded> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Battles, RecordedBattle,
                         ::testing::Values(Recorded{1, "Easy", true, 12793, "7d65e5377d30ba02"},
                                           Recorded{18, "Hard", true, 57442, "f6763df0865a4049"}),
                         [](const auto& info) {
                             return "Map" + std::to_string(info.param.map) + info.param.difficulty;
                         });

TEST_P(RecordedBattle, EndsInTheStateRecordedBeforeTheSpeedWork) {
    const Recorded& r = GetParam();
    const std::string defence =
        content::battle::defencePath(std::string(TD_SOURCE_DIR) + "/content/battle/defences", r.map, r.difficulty);
    // The runner's own command line, so the test plays what it plays.
    const content::battle::RunnerArgs args = content::battle::parseRunnerArgs(
        {"--map", std::to_string(r.map), "--difficulty", r.difficulty, "--build-script", defence});
    ASSERT_TRUE(args.error.empty()) << args.error;
    const content::battle::BattleRunReport report = content::battle::runBattle(args.options);
    ASSERT_TRUE(report.error.empty()) << report.error;
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    EXPECT_TRUE(report.finished);
    EXPECT_EQ(report.won, r.won);
    EXPECT_EQ(report.ticks, r.ticks);
    EXPECT_EQ(content::battle::formatHash(report.stateHash), r.hash);
}
