// The battle runner's build script: what it reads and refuses (by line),
// and battles on map 1 played with one: the same seed gives the same
// summary and state hash, and the defence kills with every tower type the
// map allows.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/battle/BattleRunner.h"
#include "content/battle/BuildScript.h"

using content::battle::BattleRunOptions;
using content::battle::BuildStep;
using content::battle::parseBuildScript;
using content::battle::parseRunnerArgs;
using content::battle::runBattle;

namespace {

std::string defencePath() { return std::string(TD_SOURCE_DIR) + "/content/battle/defences/map1-easy.txt"; }

bool contains(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const std::string& l : lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(BuildScript, ReadsEveryCommand) {
    const auto p = parseBuildScript(
        "# a comment\n"
        "\n"
        "tick 0 build gun machinegun 400 1150   # trailing comment\n"
        "wave 3 build r-1 102 620.5 940\r\n"
        "tick 900 upgrade gun\n"
        "wave 4 boost gun\n"
        "wave 5 target r-1 weak\n"
        "tick 12000 sell gun\n");
    ASSERT_TRUE(p.script) << p.error;
    const auto& s = p.script->steps;
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[0].when, BuildStep::When::Tick);
    EXPECT_EQ(s[0].towerType, 101);
    EXPECT_EQ(s[0].point, (eng::Vec2{400.0f, 1150.0f}));
    EXPECT_EQ(s[1].when, BuildStep::When::Wave);
    EXPECT_EQ(s[1].at, 3);
    EXPECT_EQ(s[1].towerType, 102);
    EXPECT_EQ(s[1].point.x, 620.5f);
    EXPECT_EQ(s[2].action, BuildStep::Action::Upgrade);
    EXPECT_EQ(s[3].action, BuildStep::Action::Boost);
    EXPECT_EQ(s[4].targetMode, 3);
    EXPECT_EQ(s[5].action, BuildStep::Action::Sell);
    EXPECT_EQ(s[5].at, 12000);
    EXPECT_TRUE(parseBuildScript("").script);
    // An editor's byte-order mark before the first line is no part of it.
    const auto marked = parseBuildScript("\xEF\xBB\xBF# my defence\r\ntick 0 build gun machinegun 400 1150\r\n");
    ASSERT_TRUE(marked.script) << marked.error;
    EXPECT_EQ(marked.script->steps.at(0).line, 2);
}

TEST(BuildScript, AMalformedLineIsReportedByItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"tick 0 build a machinegun 1 2\nlater 5 sell a\n", "line 2: a line starts with \"tick N\", \"wave N\", \"then\" or \"from\""},
        {"tick -1 build a machinegun 1 2\n", "line 1: \"-1\" is not a tick"},
        {"wave 0 build a machinegun 1 2\n", "line 1: \"0\" is not a wave"},
        {"tick 1.5 build a machinegun 1 2\n", "line 1: \"1.5\" is not a tick"},
        {"wave 100000001 build a machinegun 1 2\n", "line 1: \"100000001\" is not a wave (a whole number from 1 to 100000000)"},
        {"\xEF\xBB\xBFtick 0 build a machinegun 1 2\n\xEF\xBB\xBFtick 0 sell a\n", "line 2: a line starts with"},
        {"tick 0 build a laser 1 2\n", "line 1: unknown tower type \"laser\""},
        {"tick 0 build a machinegun 1\n", "line 1: \"build\" takes 4 arguments, not 3"},
        {"tick 0 build a machinegun 1 y\n", "line 1: \"1 y\" is not a map point"},
        {"tick 0 build a machinegun nan 2\n", "line 1: \"nan 2\" is not a map point"},
        {"tick 0 build a machinegun 1 2 3\n", "line 1: \"build\" takes 4 arguments, not 5"},
        {"tick 0 build a! machinegun 1 2\n", "line 1: \"a!\" is not a tower name"},
        {"\n\ntick 0 explode a\n", "line 3: unknown command \"explode\""},
        {"tick 0 build a machinegun 1 2\ntick 5 target a farthest\n", "line 2: a tower targets"},
        {"tick 0 build a machinegun 1 2\ntick 5 build a rocket 3 4\n", "line 2: the tower \"a\" is built twice"},
        {"tick 0 build a machinegun 1 2\ntick 5 sell b\n", "line 2: no line builds a tower named \"b\""},
        {"tick 0\n", "line 1: expected \"tick N\", \"wave N\", \"then\" or \"from\" and a command"},
        {"tick 0 upgrade\n", "line 1: \"upgrade\" takes 1 argument, not 0"},
    };
    for (const Case& c : cases) {
        const auto p = parseBuildScript(c.text);
        EXPECT_FALSE(p.script) << c.text;
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << c.text << " gave: " << p.error;
    }
    // Lines that could only be hostile are refused too.
    EXPECT_FALSE(parseBuildScript("tick 0 build a machinegun 1 2" + std::string(2000, ' ') + "\n").script);
    EXPECT_FALSE(parseBuildScript(std::string("tick 0 sell a\0b\n", 16)).script);
}

TEST(BuildScript, TheRunnerReadsItFromItsFileOrStopsBeforeTheBattle) {
    const auto good = parseRunnerArgs({"--build-script", defencePath()});
    ASSERT_TRUE(good.error.empty()) << good.error;
    ASSERT_TRUE(good.options.buildScript);
    EXPECT_FALSE(good.options.buildScript->steps.empty());

    const auto missing = parseRunnerArgs({"--build-script", "/nonexistent/script.txt"});
    EXPECT_NE(missing.error.find("cannot read the build script"), std::string::npos) << missing.error;

    const std::filesystem::path bad = std::filesystem::temp_directory_path() / "td-bad-build-script.txt";
    {
        std::ofstream out(bad);
        out << "tick 0 build a machinegun 400 1150\n# fine so far\nwave two upgrade a\n";
    }
    const auto malformed = parseRunnerArgs({"--map", "1", "--build-script", bad.string()});
    EXPECT_NE(malformed.error.find("line 3"), std::string::npos) << malformed.error;
    EXPECT_NE(malformed.error.find(bad.string()), std::string::npos) << malformed.error;
    std::filesystem::remove(bad);
    EXPECT_FALSE(parseRunnerArgs({"--build-script"}).error.empty());
    // A folder opens and reads as nothing, a device may never end, a named
    // pipe with nothing writing to it never opens: none is a script (an
    // empty one would play the battle without towers).
    const std::filesystem::path pipe = std::filesystem::temp_directory_path() / "td-build-script-pipe";
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& notAFile : {std::string("/tmp"), std::string("/dev/zero"), pipe.string()}) {
        const auto r = parseRunnerArgs({"--build-script", notAFile});
        EXPECT_FALSE(r.options.buildScript) << notAFile;
        EXPECT_NE(r.error.find("it is not a file"), std::string::npos) << notAFile << ": " << r.error;
    }
    std::filesystem::remove(pipe);
    EXPECT_NE(content::battle::runnerUsage("td_battle_runner").find("--build-script"), std::string::npos);
}

TEST(BuildScript, MapOneWithABuildScriptReplaysExactly) {
    const auto args = parseRunnerArgs({"--build-script", defencePath()});
    ASSERT_TRUE(args.options.buildScript) << args.error;
    BattleRunOptions o = args.options;
    o.difficulty = "Medium";
    o.seed = 4242;
    o.maxFrames = 4000;  // into wave 8 at fast speed
    std::vector<std::string> heard;
    const auto first = runBattle(o, {}, [&](const std::string& l) { heard.push_back(l); });
    ASSERT_TRUE(first.error.empty()) << first.error;
    EXPECT_EQ(first.errors, std::vector<std::string>{});
    const auto second = runBattle(o);
    EXPECT_EQ(content::battle::formatSummary(o, first), content::battle::formatSummary(o, second));
    EXPECT_EQ(first.stateHash, second.stateHash);
    EXPECT_EQ(first.buildLines, second.buildLines);
    EXPECT_EQ(heard, first.buildLines);
    EXPECT_EQ(content::battle::formatKills(first), content::battle::formatKills(second));
    // Another seed plays another battle.
    o.seed = 4243;
    EXPECT_NE(runBattle(o).stateHash, first.stateHash);
}

TEST(BuildScript, TheDefenceOfMapOneKillsWithEveryTowerTypeTheMapAllows) {
    const auto args = parseRunnerArgs({"--map", "1", "--build-script", defencePath()});
    ASSERT_TRUE(args.options.buildScript) << args.error;
    const auto r = runBattle(args.options);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    EXPECT_TRUE(r.finished);
    // Map 1 allows the machine gun and the rocket launcher.
    ASSERT_TRUE(r.killsByTower.count(101) && r.killsByTower.count(102)) << content::battle::formatKills(r);
    EXPECT_GT(r.killsByTower.at(101), 0);
    EXPECT_GT(r.killsByTower.at(102), 0);
    EXPECT_EQ(content::battle::formatKills(r).rfind("kills by tower: machinegun ", 0), 0u);
    EXPECT_GT(r.killed, 0);
    // What was built, refused and sold, as the runner prints it.
    EXPECT_TRUE(contains(r.buildLines, "tick 0 (wave 1): built machinegun gunA at (400, 1150) for 20$, money 70"));
    EXPECT_TRUE(contains(r.buildLines, "sold gunD for 14$"));
    EXPECT_TRUE(contains(r.buildLines, "rocketA now targets the strongest unit"));
}

TEST(BuildScript, ReadsLinesThatWaitForTheirMomentAndTheirMoney) {
    const auto p = parseBuildScript(
        "then build a machinegun 400 1150\n"
        "then wave 4 upgrade a\n"
        "then tick 900 build b rocket 620 940\n"
        "from wave 3 boost a\n"
        "then boost a\n");
    ASSERT_TRUE(p.script) << p.error;
    const auto& s = p.script->steps;
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].when, BuildStep::When::Then);
    EXPECT_EQ(s[0].at, 0);
    EXPECT_EQ(s[0].towerType, 101);
    EXPECT_EQ(s[1].when, BuildStep::When::Then);
    EXPECT_EQ(s[1].after, BuildStep::When::Wave);
    EXPECT_EQ(s[1].at, 4);
    EXPECT_EQ(s[1].action, BuildStep::Action::Upgrade);
    EXPECT_EQ(s[2].after, BuildStep::When::Tick);
    EXPECT_EQ(s[2].at, 900);
    EXPECT_EQ(s[2].point, (eng::Vec2{620.0f, 940.0f}));
    EXPECT_EQ(s[3].when, BuildStep::When::From);
    EXPECT_EQ(s[3].after, BuildStep::When::Wave);
    EXPECT_EQ(s[3].at, 3);
    EXPECT_EQ(s[4].action, BuildStep::Action::Boost);

    const char* const bad[][2] = {
        {"then\n", "line 1: expected a command after \"then\""},
        {"then wave 2\n", "line 1: expected a command after \"then\""},
        {"then wave x upgrade a\n", "line 1: \"x\" is not a wave"},
        {"from upgrade a\n", "line 1: \"from\" takes \"tick N\" or \"wave N\" and a command"},
        {"from wave 0 upgrade a\ntick 0 build a machinegun 1 2\n", "line 1: \"0\" is not a wave"},
        {"then build a machinegun 1 2\nthen upgrade b\n", "line 2: no line builds a tower named \"b\""},
    };
    for (const auto& [text, error] : bad) {
        const auto q = parseBuildScript(text);
        EXPECT_FALSE(q.script) << text;
        EXPECT_EQ(q.error.rfind(error, 0), 0u) << text << " gave: " << q.error;
    }
}

// Map 1 starts with 90$: two machine guns and a rocket launcher leave 0,
// so the second rocket launcher of the plan waits for the kill money, and
// the upgrade after it waits for it in turn; a "from" line does not wait
// for the plan.
TEST(BuildScript, APlanWaitsForTheMoneyAndATimedLineDoesNot) {
    const auto p = parseBuildScript(
        "then build gunA machinegun 400 1150\n"
        "then build gunB machinegun 490 1020\n"
        "then build rocketA rocket 620 940\n"
        "then build rocketB rocket 930 920\n"
        "then upgrade rocketB\n"
        "from wave 2 upgrade gunA\n"
        "wave 2 build late machinegun 790 890\n");
    ASSERT_TRUE(p.script) << p.error;
    BattleRunOptions o;
    o.buildScript = p.script;
    const auto r = runBattle(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    auto tickOf = [&](const std::string& fragment) {
        for (const std::string& l : r.buildLines)
            if (l.find(fragment) != std::string::npos) return std::stoi(l.substr(5));
        return -1;
    };
    EXPECT_EQ(tickOf("built machinegun gunA"), 0);
    EXPECT_EQ(tickOf("built rocket rocketA"), 0);
    const int rocketB = tickOf("built rocket rocketB");
    EXPECT_GT(rocketB, 0) << "built before the money was there";
    // Its upgrade waits for its construction and for 50$ more.
    EXPECT_GT(tickOf("started upgrading rocketB to stage 1"), rocketB);
    // The timed build is refused at its time, with no money left.
    EXPECT_TRUE(contains(r.buildLines, "refused to build machinegun late at (790, 890): not enough money"));
    EXPECT_GT(tickOf("started upgrading gunA to stage 1"), 0);
    for (const std::string& l : r.buildLines) {
        if (l.find("refused") != std::string::npos) {
            EXPECT_NE(l.find("late"), std::string::npos) << l;
        }
    }
    EXPECT_TRUE(r.scriptWaiting.empty());

    // Cut short, the plan says what it was waiting for.
    o.maxFrames = 10;
    const auto cut = runBattle(o);
    ASSERT_EQ(cut.scriptWaiting.size(), 1u);
    EXPECT_EQ(cut.scriptWaiting[0], "line 4, build rocketB: 50$ needed");
}

// A tower type the map locks is refused at once, as waiting would not mend
// it: the plan goes on to its next line without saving up for it.
TEST(BuildScript, APlanDoesNotSaveUpForATypeTheMapLocks) {
    const auto p = parseBuildScript(
        "tick 0 build a machinegun 400 1150\n"
        "tick 0 build b machinegun 490 1020\n"
        "tick 0 build c rocket 620 940\n"
        "then build locked nitrogen 930 920\n"
        "then build d machinegun 790 890\n");
    ASSERT_TRUE(p.script) << p.error;
    BattleRunOptions o;
    o.buildScript = p.script;
    o.maxFrames = 2000;
    const auto r = runBattle(o);
    EXPECT_TRUE(contains(r.buildLines, "tick 0 (wave 1): refused to build nitrogen locked at (930, 920): tower type locked"));
    EXPECT_TRUE(contains(r.buildLines, "built machinegun d at (790, 890) for 20$, money 0")) << r.buildLines.back();
}

// At the battle's end the plan says what each waiting line waited for while
// the battle went on: a loss clears the map of towers, yet the upgrade
// waited for its money. A line whose wave never came is named too (the
// "then" line behind it waits on it).
TEST(BuildScript, AtTheEndThePlanSaysWhatItWaitedFor) {
    const auto p = parseBuildScript(
        "tick 0 build a machinegun 400 1150\n"
        "then upgrade a\n"
        "then upgrade a\n"
        "then upgrade a\n"
        "then upgrade a\n"
        "from wave 99 target a weak\n"
        "wave 40 build b machinegun 490 1020\n"
        "then sell b\n");
    ASSERT_TRUE(p.script) << p.error;
    BattleRunOptions o;
    o.difficulty = "Medium";
    o.buildScript = p.script;
    const auto r = runBattle(o);
    ASSERT_TRUE(r.lost);
    EXPECT_EQ(r.scriptWaiting, (std::vector<std::string>{"line 5, upgrade a: 160$ needed",
                                                         "line 6, target a: wave 99 not reached",
                                                         "line 7, build b: wave 40 not reached"}));
}

// The tower built last stays selected and opens the tower panel when its
// construction ends, and the build bar lies along the bottom of the view:
// the player closes the panel and scrolls the map before the next drop.
// The road itself is no ground to build on.
TEST(BuildScript, ThePanelAndTheBuildBarDoNotStandInTheWayOfABuild) {
    const auto p = parseBuildScript(
        "tick 0 build onRoad machinegun 490 1265\n"
        "tick 0 build a machinegun 400 1150\n"
        "tick 200 build underThePanel machinegun 1648 1024\n"
        "tick 200 build underTheBar machinegun 1200 80\n"
        "tick 300 upgrade a\n");
    ASSERT_TRUE(p.script) << p.error;
    BattleRunOptions o;
    o.buildScript = p.script;
    o.maxFrames = 400;
    const auto r = runBattle(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(contains(r.buildLines, "built machinegun underThePanel at (1648, 1024)"));
    EXPECT_TRUE(contains(r.buildLines, "built machinegun underTheBar at (1200, 80)"));
    EXPECT_TRUE(contains(r.buildLines, "started upgrading a to stage 1"));
    EXPECT_TRUE(contains(r.buildLines,
                         "tick 0 (wave 1): refused to build machinegun onRoad at (490, 1265): centre not on buildable ground"));
    int refused = 0;
    for (const std::string& l : r.buildLines) refused += l.find("refused") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refused, 1);
}
