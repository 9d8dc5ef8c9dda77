// The reference defences of the 21 maps, one for each difficulty
// (content/battle/defences): every one reads and stands on its map, towers
// the map allows on ground where towers may stand, and a few are played to
// their end on Easy and win. The whole table of every map and difficulty is
// the report's work (td_battle_runner --report), too long for every test
// run; here its table, its arguments and its battles played in processes
// of their own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleRunner.h"
#include "content/battle/BattleScene.h"
#include "content/battle/BuildScript.h"
#include "content/battle/ChildJobs.h"
#include "content/battle/PlayabilityReport.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "playerdata/DataManager.h"
#include "tests/platform/services_temp_dir.h"

namespace {

std::string defences() { return std::string(TD_SOURCE_DIR) + "/content/battle/defences"; }

class EveryDefence : public ::testing::TestWithParam<std::tuple<int, const char*>> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Maps, EveryDefence,
                         ::testing::Combine(::testing::Range(1, 22), ::testing::ValuesIn(content::battle::kDifficulties)),
                         [](const auto& info) {
                             return "Map" + std::to_string(std::get<0>(info.param)) + std::get<1>(info.param);
                         });

// Every tower of the defence is dropped at the start of the battle, in the
// order the script builds them and with money enough for all: each one is
// built, none is refused by the map (locked type, unbuildable ground, the
// map's edge, another tower, the HUD). The defences sell no tower to make
// room for another, so building them all at once is what the battle sees.
TEST_P(EveryDefence, ReadsAndBuildsEveryTowerWhereItMayStand) {
    const auto [map, difficulty] = GetParam();
    const content::battle::BuildScriptParse parsed =
        content::battle::loadBuildScript(content::battle::defencePath(defences(), map, difficulty));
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
        dm->levelDifficultyValue = std::string(difficulty) == "Easy"     ? dm->DifficultyEasy
                                   : std::string(difficulty) == "Medium" ? dm->DifficultyMedium
                                                                         : dm->DifficultyHard;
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
    rows[0] = {1, "Easy", true, true, 20, 12242, 15, 15, 16080, 0.4, 1, {}, "", 7, ""};
    rows[1] = {1, "Hard", false, true, 0, 826, 12, 15, 15381, 0.3, 0, {"a", "b"}, "", 7, ""};
    rows[2] = {2, "Easy", false, false, 0, 0, 0, 0, 0, 0.0, 0, {}, "cannot read the build script \"x\"", 7, ""};
    content::battle::ReportPlan plan;
    plan.seeds = {7};
    const std::string report = content::battle::formatPlayabilityReport(rows, plan);
    EXPECT_NE(report.find("seed 7, by `td_battle_runner --report --seed 7`"), std::string::npos) << report;
    EXPECT_NE(report.find("map<N>-<difficulty>.txt"), std::string::npos) << report;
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
                    "line 1: unknown tower type \"" + std::string(900, 'x') + "|y\"", 1, ""};
    longRows[1] = {3, "Hard", true, true, 20, 5, 25, 25, 100, 0.1, 0, {}, "", 1, ""};
    const std::string longReport = content::battle::formatPlayabilityReport(longRows, {});
    EXPECT_NE(longReport.find(std::string(900, 'x') + "\\|y\" |\n| 3 | Hard | won |"), std::string::npos)
        << longReport;

    // A defence that is not there is an error of its row, not of the report;
    // each difficulty reads its own, or the one it is told to.
    const content::battle::PlayabilityRow missing =
        content::battle::playReferenceDefence("/nonexistent", 1, "Hard", 1);
    EXPECT_EQ(content::battle::outcomeWord(missing), "error");
    EXPECT_NE(missing.error.find("cannot read the build script \"/nonexistent/map1-hard.txt\""), std::string::npos)
        << missing.error;
    const content::battle::PlayabilityRow easy =
        content::battle::playReferenceDefence("/nonexistent", 1, "Hard", 1, "Easy");
    EXPECT_NE(easy.error.find("/nonexistent/map1-easy.txt"), std::string::npos) << easy.error;
    EXPECT_EQ(content::battle::defencePath("d", 12, "Medium"), "d/map12-medium.txt");
}

// Several seeds: a row a map and difficulty, the wins out of the seeds and
// each seed's health and wave in turn; a map counts as won only on every seed.
TEST(PlayabilityReport, ARowABattleOverItsSeeds) {
    std::vector<content::battle::PlayabilityRow> rows;
    auto add = [&](int map, const char* difficulty, std::uint64_t seed, bool won, int health, int wave) {
        content::battle::PlayabilityRow r;
        r.map = map;
        r.difficulty = difficulty;
        r.seed = seed;
        r.won = won;
        r.finished = true;
        r.health = health;
        r.wavesReached = wave;
        r.countWaves = 25;
        r.seconds = 0.5;
        rows.push_back(r);
    };
    add(3, "Easy", 4, true, 20, 25);
    add(3, "Easy", 5, true, 18, 25);
    add(3, "Easy", 6, true, 7, 25);
    add(3, "Hard", 4, true, 2, 25);
    add(3, "Hard", 5, false, 0, 14);
    add(3, "Hard", 6, false, 0, 16);
    rows.back().refusals = 2;
    content::battle::ReportPlan plan;
    plan.seeds = {4, 5, 6};
    plan.defenceOf = "Easy";
    const std::string report = content::battle::formatPlayabilityReport(rows, plan);
    EXPECT_NE(report.find("for Easy (`content/battle/defences/map<N>-easy.txt`),\nseeds 4 to 6, by "
                          "`td_battle_runner --report --seeds 4-6 --defence-for Easy`"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("| 3 | Easy | won 3/3 | none | 20 18 7 | 25 25 25 of 25 | 1.5 s |  |"), std::string::npos)
        << report;
    EXPECT_NE(report.find("| 3 | Hard | lost, 1/3 won | 5, 6 | 2 0 0 | 25 14 16 of 25 | 1.5 s | seed 6: 2 commands refused |"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("- Easy: 1 of 1 maps won on every seed, 3 of 3 battles won"), std::string::npos) << report;
    EXPECT_NE(report.find("- Hard: 0 of 1 maps won on every seed, 1 of 3 battles won"), std::string::npos) << report;

    // Defences from another folder are named, not passed off as the game's.
    plan.shownFolder = "/tmp/mine";
    const std::string theirs = content::battle::formatPlayabilityReport(rows, plan);
    EXPECT_NE(theirs.find("for Easy (`/tmp/mine/map<N>-easy.txt`)"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("--defence-for Easy --defences /tmp/mine`"), std::string::npos) << theirs;
    EXPECT_EQ(theirs.find("content/battle/defences"), std::string::npos) << theirs;
    plan.shownFolder.clear();

    // A battle that could not be played makes its row an error.
    rows[1] = content::battle::PlayabilityRow{};
    rows[1].map = 3;
    rows[1].difficulty = "Easy";
    rows[1].seed = 5;
    rows[1].error = "cannot read";
    EXPECT_NE(content::battle::formatPlayabilityReport(rows, plan).find("| 3 | Easy | error | 5 |"), std::string::npos);
}

// A row handed over from a child process reads back as it was, errors with
// line breaks and backslashes too; a row cut short does not read.
TEST(PlayabilityReport, ARowReadsBackFromItsText) {
    content::battle::PlayabilityRow r{21, "Medium", false, true, 3, 4567, 19, 25, 34567, 1.25, 2,
                                      {"first\nsecond", "a \\ b"}, "", 18446744073709551615ull, "Easy"};
    content::battle::PlayabilityRow back;
    const std::string text = content::battle::encodeRow(r);
    ASSERT_TRUE(content::battle::decodeRow(text, back)) << text;
    EXPECT_EQ(content::battle::encodeRow(back), text);
    EXPECT_EQ(back.loggedErrors, r.loggedErrors);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.seconds, 1.25);
    EXPECT_FALSE(content::battle::decodeRow(text.substr(0, text.size() - 3), back));
    EXPECT_FALSE(content::battle::decodeRow("", back));
}

// Every task runs in a process of its own, a few at once, and hands back
// its whole result, however long; one that dies or throws is told as such.
TEST(ChildJobs, EachTaskInAProcessOfItsOwn) {
    std::vector<std::string> results(7);
    std::vector<int> failed;
    content::battle::runInChildProcesses(
        7, 3,
        [](int i) -> std::string {
            if (i == 4) _exit(5);
            if (i == 5) throw std::runtime_error("no map");
            // More than a pipe holds, so the parent must read while it writes.
            return i == 6 ? std::string(300000, 'x') : "task " + std::to_string(i);
        },
        [&](int i, const std::string& text, bool ok) {
            results[static_cast<std::size_t>(i)] = text;
            if (!ok) failed.push_back(i);
        });
    EXPECT_EQ(results[0], "task 0");
    EXPECT_EQ(results[3], "task 3");
    EXPECT_EQ(results[6].size(), 300000u);
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<int>{4, 5}));
    EXPECT_NE(results[4].find("exited with status 5"), std::string::npos) << results[4];
    EXPECT_NE(results[5].find("no map"), std::string::npos) << results[5];
}

// A battle played in a process of its own ends exactly as the same battle
// played here: the report's table does not depend on its --jobs.
TEST(PlayabilityReport, ABattleInAChildProcessPlaysAsHere) {
    const content::battle::PlayabilityRow here = content::battle::playReferenceDefence(defences(), 1, "Hard", 2);
    content::battle::PlayabilityRow there;
    bool done = false;
    content::battle::runInChildProcesses(
        1, 1,
        [](int) { return content::battle::encodeRow(content::battle::playReferenceDefence(defences(), 1, "Hard", 2)); },
        [&](int, const std::string& text, bool ok) { done = ok && content::battle::decodeRow(text, there); });
    ASSERT_TRUE(done);
    there.seconds = here.seconds;
    EXPECT_EQ(content::battle::encodeRow(there), content::battle::encodeRow(here));
    EXPECT_GT(here.ticks, 0);
}

TEST(PlayabilityReport, TheRunnerTakesOnlyItsSeedsDefencesAndJobs) {
    const auto ok = content::battle::parseRunnerArgs({"--report", "--seed", "3", "--defences", "/tmp/d"});
    EXPECT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_TRUE(ok.report);
    EXPECT_EQ(ok.options.seed, 3u);
    EXPECT_TRUE(ok.seeds.empty());
    EXPECT_EQ(ok.defences, "/tmp/d");
    EXPECT_EQ(ok.jobs, 1);
    const auto more =
        content::battle::parseRunnerArgs({"--report", "--seeds", "1-3,7", "--defence-for", "Easy", "--jobs", "4"});
    EXPECT_TRUE(more.error.empty()) << more.error;
    EXPECT_EQ(more.seeds, (std::vector<std::uint64_t>{1, 2, 3, 7}));
    EXPECT_EQ(more.defenceFor, "Easy");
    EXPECT_EQ(more.jobs, 4);
    const struct {
        std::vector<std::string> args;
        const char* says;
    } wrong[] = {
        {{"--report", "--map", "2"}, "--report plays every map"},
        {{"--report", "--difficulty", "Hard"}, "--report plays every map"},
        {{"--report", "--save-at-tick", "5"}, "--report plays every map"},
        {{"--defences", "/tmp/d"}, "--defences goes with --report"},
        // An empty folder (an unset variable in a script) is no folder: the
        // game's own defences would be played in its place.
        {{"--report", "--defences", ""}, "--defences takes a folder"},
        {{"--seeds", "1-5"}, "--seeds goes with --report"},
        {{"--jobs", "4"}, "--jobs goes with --report"},
        {{"--defence-for", "Easy"}, "--defence-for goes with --report"},
        {{"--report", "--seed", "2", "--seeds", "1-5"}, "cannot be given together"},
        {{"--report", "--defence-for", "easy"}, "--defence-for takes Easy, Medium or Hard"},
        {{"--report", "--jobs", "0"}, "--jobs takes"},
        {{"--report", "--jobs", "65"}, "--jobs takes"},
        {{"--report", "--seeds", "5-1"}, "--seeds takes"},
    };
    for (const auto& c : wrong)
        EXPECT_NE(content::battle::parseRunnerArgs(c.args).error.find(c.says), std::string::npos)
            << c.args.back() << " -> " << content::battle::parseRunnerArgs(c.args).error;
}

TEST(PlayabilityReport, SeedListsOfSeedsAndRanges) {
    using Seeds = std::vector<std::uint64_t>;
    EXPECT_EQ(content::battle::parseSeedList("1-5"), (Seeds{1, 2, 3, 4, 5}));
    EXPECT_EQ(content::battle::parseSeedList("9,2,3"), (Seeds{9, 2, 3}));
    EXPECT_EQ(content::battle::parseSeedList("0"), (Seeds{0}));
    EXPECT_EQ(content::battle::parseSeedList("4-4,18446744073709551615"), (Seeds{4, 18446744073709551615ull}));
    EXPECT_EQ(content::battle::parseSeedList("18446744073709551614-18446744073709551615"),
              (Seeds{18446744073709551614ull, 18446744073709551615ull}));
    EXPECT_EQ(content::battle::parseSeedList("1-1000")->size(), 1000u);
    EXPECT_EQ(content::battle::parseSeedList("1-5,3,2-7,1"), (Seeds{1, 2, 3, 4, 5, 6, 7}));
    for (const char* bad : {"", ",", "1,", "-3", "3-", "5-2", "1-2-3", "a", "1 ,2", "1-1001", "1-600,601-1200",
                            "18446744073709551616", "0-18446744073709551615"})
        EXPECT_FALSE(content::battle::parseSeedList(bad).has_value()) << bad;
}
