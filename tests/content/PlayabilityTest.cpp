// The reference defences of the 21 maps (content/battle/defences): every
// one reads and stands on its map, towers the map allows on ground where
// towers may stand, and a few are played to their end on Easy and win. The
// whole table of every map and difficulty is the report's work
// (td_battle_runner --report), too long for every test run.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleRunner.h"
#include "content/battle/BattleScene.h"
#include "content/battle/BuildScript.h"
#include "content/battle/PlayabilityReport.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "playerdata/DataManager.h"
#include "tests/platform/services_temp_dir.h"

namespace {

std::string defences() { return std::string(TD_SOURCE_DIR) + "/content/battle/defences"; }

class EveryDefence : public ::testing::TestWithParam<int> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Maps, EveryDefence, ::testing::Range(1, 22),
                         [](const auto& info) { return "Map" + std::to_string(info.param); });

// Every tower of the defence is dropped at the start of the battle, in the
// order the script builds them and with money enough for all: each one is
// built, none is refused by the map (locked type, unbuildable ground, the
// map's edge, another tower, the HUD). The defences sell no tower to make
// room for another, so building them all at once is what the battle sees.
TEST_P(EveryDefence, ReadsAndBuildsEveryTowerWhereItMayStand) {
    const int map = GetParam();
    const content::battle::BuildScriptParse parsed =
        content::battle::loadBuildScript(content::battle::defencePath(defences(), map));
    ASSERT_TRUE(parsed.script) << parsed.error;
    content::battle::BuildScript builds;
    int upgrades = 0;
    for (content::battle::BuildStep step : parsed.script->steps) {
        upgrades += step.action == content::battle::BuildStep::Action::Upgrade ? 1 : 0;
        if (step.action != content::battle::BuildStep::Action::Build) continue;
        step.when = content::battle::BuildStep::When::Tick;
        step.at = 0;
        builds.steps.push_back(step);
    }
    ASSERT_FALSE(builds.steps.empty());
    EXPECT_GT(upgrades, 0) << "a defence upgrades its towers";

    const td_test::TempDir folder;
    {
        eng::HeadlessOptions options;
        options.dataDir = folder.path();
        options.gatherFrames = false;
        eng::HeadlessRuntime rt(options);
        content::registerGameContent(rt);
        DataManager* dm = DataManager::FindOrCreate(rt, content::playerDataTemplate());
        ASSERT_NE(dm, nullptr);
        dm->currentlevel = map;
        dm->levelDifficultyValue = dm->DifficultyEasy;
        rt.loadSceneNow(content::battle::battleSceneName(map));
        eng::HeadlessDriver driver(rt, 60);
        driver.step();
        eng::Node* engineObject = rt.findByTag("Engine");
        ASSERT_NE(engineObject, nullptr);
        gameEngine& e = *engineObject->getComponent<gameEngine>();
        e.AddMoneyCount(1000000);
        const content::battle::BuildScriptPlayer player(e, builds, {});
        ASSERT_EQ(player.lines().size(), builds.steps.size());
        for (const std::string& line : player.lines())
            EXPECT_EQ(line.find("refused"), std::string::npos) << "map " << map << ": " << line;
        for (const eng::LogEntry& entry : rt.log().entries())
            EXPECT_NE(entry.level, eng::LogLevel::Error) << "map " << map << ": " << entry.text;
    }
}

// Map 1, its two roads the same, and map 2, whose two ground roads meet
// before the exit and whose aircraft cross both, are played to their end.
TEST(ReferenceDefence, WinsMapsOneAndTwoOnEasy) {
    for (int map : {1, 2}) {
        SCOPED_TRACE("map " + std::to_string(map));
        const content::battle::PlayabilityRow row =
            content::battle::playReferenceDefence(defences(), map, "Easy", 1);
        ASSERT_TRUE(row.error.empty()) << row.error;
        EXPECT_TRUE(row.won) << content::battle::outcomeWord(row) << " at wave " << row.wavesReached;
        EXPECT_GT(row.health, 0);
        EXPECT_EQ(row.wavesReached, row.countWaves);
        EXPECT_GT(row.score, 0);
        EXPECT_EQ(row.refusals, 0);
        EXPECT_TRUE(row.loggedErrors.empty()) << row.loggedErrors.front();
    }
}

// The table: one row a battle, its columns, and the count of wins.
TEST(PlayabilityReport, OneRowABattleAndTheWinsOfEachDifficulty) {
    std::vector<content::battle::PlayabilityRow> rows(3);
    rows[0] = {1, "Easy", true, true, 20, 12242, 15, 15, 16080, 0.4, 1, {}, ""};
    rows[1] = {1, "Hard", false, true, 0, 826, 12, 15, 15381, 0.3, 0, {"a", "b"}, ""};
    rows[2] = {2, "Easy", false, false, 0, 0, 0, 0, 0, 0.0, 0, {}, "cannot read the build script \"x\""};
    const std::string report = content::battle::formatPlayabilityReport(rows, 7);
    EXPECT_NE(report.find("seed 7"), std::string::npos);
    EXPECT_NE(report.find("| 1 | Easy | won | 20 | 12242 | 15 of 15 | 16080 | 10:43 | 0.4 s | 40200 | 1608 | 1 command refused |"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("| 1 | Hard | lost | 0 | 826 | 12 of 15 | 15381 | 10:15 | 0.3 s | 51270 | 2051 | 2 errors logged, the first: a |"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("| 2 | Easy | error |"), std::string::npos) << report;
    EXPECT_NE(report.find("cannot read the build script"), std::string::npos);
    EXPECT_NE(report.find("- Easy: 1 of 2 maps won"), std::string::npos) << report;
    EXPECT_NE(report.find("- Hard: 0 of 1 maps won"), std::string::npos) << report;
    EXPECT_EQ(report.find("- Medium"), std::string::npos) << "no battle was played on Medium";

    // A long note (a defence's wrong word, a logged error) stays in its row,
    // and a '|' in it does not open a column.
    std::vector<content::battle::PlayabilityRow> longRows(2);
    longRows[0] = {3, "Easy", false, false, 0, 0, 0, 0, 0, 0.0, 0, {},
                    "line 1: unknown tower type \"" + std::string(900, 'x') + "|y\""};
    longRows[1] = {3, "Hard", true, true, 20, 5, 25, 25, 100, 0.1, 0, {}, ""};
    const std::string longReport = content::battle::formatPlayabilityReport(longRows, 1);
    EXPECT_NE(longReport.find(std::string(900, 'x') + "\\|y\" |\n| 3 | Hard | won |"), std::string::npos)
        << longReport;

    // A defence that is not there is an error of its row, not of the report.
    const content::battle::PlayabilityRow missing =
        content::battle::playReferenceDefence("/nonexistent", 1, "Easy", 1);
    EXPECT_EQ(content::battle::outcomeWord(missing), "error");
    EXPECT_NE(missing.error.find("cannot read the build script"), std::string::npos) << missing.error;
}

TEST(PlayabilityReport, TheRunnerTakesOnlyItsSeedAndFolder) {
    const auto ok = content::battle::parseRunnerArgs({"--report", "--seed", "3", "--defences", "/tmp/d"});
    EXPECT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_TRUE(ok.report);
    EXPECT_EQ(ok.options.seed, 3u);
    EXPECT_EQ(ok.defences, "/tmp/d");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--report", "--map", "2"}, {"--report", "--difficulty", "Hard"}, {"--report", "--save-at-tick", "5"}})
        EXPECT_NE(content::battle::parseRunnerArgs(args).error.find("--report plays every map"), std::string::npos);
    EXPECT_NE(content::battle::parseRunnerArgs({"--defences", "/tmp/d"}).error.find("goes with --report"),
              std::string::npos);
    // An empty folder (an unset variable in a script) is no folder: the
    // game's own defences would be played in its place.
    EXPECT_NE(content::battle::parseRunnerArgs({"--report", "--defences", ""}).error.find("--defences takes a folder"),
              std::string::npos);
}
