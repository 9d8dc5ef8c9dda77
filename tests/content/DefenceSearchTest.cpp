// The defence finder: the reach of a spot, plans written as build scripts
// and read back, the moves keeping a plan playable, the battles its
// workers play against the battle runner's, and a tiny search on map 1.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/battle/BattleRunner.h"
#include "content/battle/DefenceMoves.h"
#include "content/battle/DefenceSearch.h"

using namespace content::battle;

namespace {

// Map 1's candidates, made once for the suite (a scene and its tests).
const MapCandidates& mapOne() {
    static const MapCandidates c = findCandidates(1, "Easy");
    return c;
}

// A folder of this run's own, so two test runs at once (two checkouts on
// one machine) never write each other's plans.
// It goes when the tests end.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "td-defence-search-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
std::string scratch(const std::string& name) {
    static const ScratchFolder dir;
    return (dir.path / name).string();
}

// A plan that loses map 1 early: its battles are short.
Plan twoGuns() {
    const MapCandidates& c = mapOne();
    Plan p;
    p.towers.push_back({101, c.byType.at(101)[0].point, 1, 1});
    for (const Candidate& s : c.byType.at(101))
        if (spotClear(p, c, 101, s.point)) {
            p.towers.push_back({101, s.point, 2, 0});
            break;
        }
    p.steps = {{PlanStep::Kind::Build, 0, 0}, {PlanStep::Kind::Build, 1, 0}, {PlanStep::Kind::Upgrade, 0, 0}};
    return p;
}

}  // namespace

TEST(DefenceCandidates, ReachIsTheLengthOfLaneInRange) {
    // A straight lane 100 points from the centre: a range of 200 holds a
    // chord of 2 * sqrt(200^2 - 100^2); a blind radius of 150 cuts out its
    // own chord; a lane beyond the range counts nothing.
    const std::vector<eng::Vec2> lane = {{0, 0}, {400, 0}, {1000, 0}};
    const eng::Vec2 centre{500, 100};
    EXPECT_NEAR(laneLengthInReach(lane, centre, 0, 200), 2 * std::sqrt(30000.0f), 0.05f);
    EXPECT_NEAR(laneLengthInReach(lane, centre, 150, 200), 2 * std::sqrt(30000.0f) - 2 * std::sqrt(12500.0f), 0.05f);
    EXPECT_EQ(laneLengthInReach(lane, centre, 0, 99), 0.0f);
    EXPECT_NEAR(laneLengthInReach(lane, {500, 0}, 0, 10000), 1000.0f, 0.01f);
    // Bases may not touch: one point apart more than their radii sum is the least.
    const TowerShape gun{101, 20, 64, 240, 351, 0, false};
    EXPECT_FALSE(basesClear(gun, {0, 0}, gun, {128, 0}));
    EXPECT_FALSE(basesClear(gun, {0, 0}, gun, {129, 0}));
    EXPECT_TRUE(basesClear(gun, {0, 0}, gun, {130, 0}));
}

TEST(DefenceCandidates, MapOneOffersItsTwoTypesBestFirst) {
    const MapCandidates& c = mapOne();
    ASSERT_TRUE(c.error.empty()) << c.error;
    EXPECT_EQ(c.types, (std::vector<int>{101, 102}));
    EXPECT_FALSE(c.airRoadUsed);
    EXPECT_EQ(c.startMoney, 90);
    EXPECT_EQ(c.countWaves, 15);
    // The game's own towers: a gun's base is 64 points, its range 240, a
    // tenth more at each of four upgrades.
    EXPECT_EQ(c.shape(101)->baseRadius, 64.0f);
    EXPECT_EQ(c.shape(101)->reachFirst, 240.0f);
    EXPECT_NEAR(c.shape(101)->reachLast, 240.0f * 1.4641f, 0.01f);
    EXPECT_TRUE(c.shape(102)->hitsAir);
    for (int type : c.types) {
        const auto& spots = c.byType.at(type);
        ASSERT_FALSE(spots.empty());
        for (std::size_t i = 1; i < spots.size(); ++i) EXPECT_GE(spots[i - 1].score, spots[i].score);
        // A spot's score is its reach, whoever asks.
        EXPECT_NEAR(c.score(type, spots.front().point).score, spots.front().score, 0.01f);
        EXPECT_GT(spots.front().score, spots.back().score);
    }
}

TEST(DefencePlan, NormalisingKeepsEveryStepPlayable) {
    Plan p;
    p.towers = {{101, {100, 100}, 1, 0}, {102, {400, 100}, 1, 0}, {101, {700, 100}, 1, 0}};
    using K = PlanStep::Kind;
    p.steps = {{K::Upgrade, 1, 0}, {K::Build, 1, 0}, {K::Build, 0, 3}, {K::Upgrade, 0, 0}, {K::Upgrade, 0, 0},
               {K::Upgrade, 0, 0}, {K::Upgrade, 0, 0}, {K::Upgrade, 0, 0}, {K::Sell, 1, 0}, {K::Upgrade, 1, 0}};
    normalise(p);
    // Tower 2 is never built and goes; the rocket is built first, so it is
    // tower 0, its early upgrade comes after its build, nothing after its
    // sale; the gun keeps four upgrades of five.
    ASSERT_EQ(p.towers.size(), 2u);
    EXPECT_EQ(p.towers[0].type, 102);
    const std::string s = planScript(p);
    EXPECT_EQ(s,
              "then build rocket1 rocket 400 100\n"
              "then upgrade rocket1\n"
              "then wave 3 build gun1 machinegun 100 100\n"
              "then upgrade gun1\nthen upgrade gun1\nthen upgrade gun1\nthen upgrade gun1\n"
              "then sell rocket1\n");
}

TEST(DefencePlan, AScriptReadsBackAsTheSamePlan) {
    Plan p = greedyPlan(mapOne());
    ASSERT_GE(p.towers.size(), 3u);
    p.towers[1].target = 3;
    p.towers[2].boostFrom = 7;
    p.steps[4].notBeforeWave = 5;
    normalise(p);
    const std::string text = planScript(p);
    const auto parsed = parseBuildScript(text);
    ASSERT_TRUE(parsed.script) << parsed.error;
    const PlanFromScript back = planFromScript(*parsed.script);
    EXPECT_TRUE(back.notes.empty());
    EXPECT_EQ(planScript(back.plan), text);
    // The commented form with a header reads as the same lines.
    ScriptStyle style;
    style.header = "# a header\n";
    style.candidates = &mapOne();
    const auto commented = parseBuildScript(planScript(p, style));
    ASSERT_TRUE(commented.script) << commented.error;
    EXPECT_EQ(planScript(planFromScript(*commented.script).plan), text);
}

TEST(DefencePlan, LinesAPlanCannotHoldAsWrittenAreTold) {
    const auto parsed = parseBuildScript(
        "tick 0 build a machinegun 400 1150\n"
        "tick 900 build b machinegun 490 1020\n"
        "wave 6 target a strong\n"
        "from wave 9 boost a\n");
    ASSERT_TRUE(parsed.script) << parsed.error;
    const PlanFromScript p = planFromScript(*parsed.script);
    ASSERT_EQ(p.plan.towers.size(), 2u);
    EXPECT_EQ(p.plan.towers[0].target, 2);
    EXPECT_EQ(p.plan.towers[0].boostFrom, 9);
    EXPECT_EQ(p.plan.steps.size(), 2u);
    // The tick, the timed build, the timed targeting, the boosts.
    ASSERT_EQ(p.notes.size(), 4u);
    EXPECT_NE(p.notes[0].find("line 2"), std::string::npos);
    EXPECT_EQ(p.notes[3], "a is boosted whenever charged from wave 9 on (the script boosts it once)");
}

TEST(DefenceMoves, EveryMoveLeavesAPlanThatCanBePlayed) {
    const MapCandidates& c = mapOne();
    SearchRandom random(7);
    Plan p = greedyPlan(c, &random);
    int changed = 0;
    for (int k = 0; k < 400; ++k) {
        if (mutate(p, c, random)) ++changed;
        std::vector<int> upgrades(p.towers.size(), 0);
        std::vector<bool> built(p.towers.size(), false);
        for (const PlanStep& s : p.steps) {
            ASSERT_LT(static_cast<std::size_t>(s.tower), p.towers.size());
            if (s.kind == PlanStep::Kind::Build) {
                EXPECT_FALSE(built[static_cast<std::size_t>(s.tower)]);
                built[static_cast<std::size_t>(s.tower)] = true;
            } else {
                EXPECT_TRUE(built[static_cast<std::size_t>(s.tower)]) << "a step before its tower's build";
                ++upgrades[static_cast<std::size_t>(s.tower)];
            }
        }
        for (std::size_t t = 0; t < p.towers.size(); ++t) {
            EXPECT_TRUE(built[t]);
            EXPECT_LE(upgrades[t], 4);
            EXPECT_TRUE(c.shape(p.towers[t].type));
            EXPECT_TRUE(spotClear(p, c, p.towers[t].type, p.towers[t].point, static_cast<int>(t)));
        }
    }
    EXPECT_GT(changed, 300);
    // The same seed, the same moves.
    SearchRandom a(3), b(3);
    Plan pa = greedyPlan(c, &a), pb = greedyPlan(c, &b);
    for (int k = 0; k < 20; ++k) {
        mutate(pa, c, a);
        mutate(pb, c, b);
    }
    EXPECT_EQ(planScript(pa), planScript(pb));
}

TEST(DefenceEvaluation, WorkersPlayAsTheBattleRunnerPlays) {
    // The plan as the search writes it, read back from its file, played
    // by td_battle_runner's own run, and by two worker processes, on two
    // seeds: the same battles to the state hash.
    const Plan plan = twoGuns();
    ScriptStyle style;
    style.header = "# two guns\n";
    style.candidates = &mapOne();
    const std::string path = scratch("two-guns.txt");
    std::ofstream(path) << planScript(plan, style);
    const auto args = parseRunnerArgs({"--map", "1", "--build-script", path});
    ASSERT_TRUE(args.error.empty()) << args.error;
    BattleWorkers workers(1, "Easy", 2);
    PlanEvaluator evaluator(workers, {1, 2});
    const PlanScore score = evaluator.evaluate(planScript(plan));
    ASSERT_TRUE(score.complete);
    ASSERT_EQ(score.seeds.size(), 2u);
    for (std::uint64_t seed : {1u, 2u}) {
        BattleRunOptions o = args.options;
        o.seed = seed;
        const BattleRunReport r = runBattle(o);
        const SeedResult& w = score.seeds[seed - 1];
        EXPECT_EQ(w.error, "");
        EXPECT_EQ(w.seed, seed);
        EXPECT_EQ(w.won, r.won);
        EXPECT_EQ(w.wavesReached, r.wavesReached);
        EXPECT_EQ(w.health, r.health);
        EXPECT_EQ(w.ticks, r.ticks);
        EXPECT_EQ(w.stateHash, r.stateHash) << "seed " << seed;
        EXPECT_EQ(w.refusals, 0);
    }
    EXPECT_EQ(workers.battles(), 2);
    // Played again, the plan costs no battle.
    evaluator.evaluate(planScript(plan));
    EXPECT_EQ(workers.battles(), 2);
    // The result crosses the pipe whole.
    const auto back = decodeSeedResult(encodeSeedResult(score.seeds[0]));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stateHash, score.seeds[0].stateHash);
    EXPECT_EQ(back->boosts, score.seeds[0].boosts);
    EXPECT_FALSE(decodeSeedResult("seed 1\nwon x\n"));
}

TEST(DefenceEvaluation, AChangeBeyondWhereTheBattleGotPlaysTheSameBattle) {
    // Two guns on Hard and upgrades dearer than the short battle earns:
    // the chain stops early, and a change past that point changes nothing.
    Plan a = twoGuns();
    using K = PlanStep::Kind;
    for (int k = 0; k < 3; ++k) a.steps.push_back({K::Upgrade, 0, 0});
    for (int k = 0; k < 4; ++k) a.steps.push_back({K::Upgrade, 1, 0});
    a.towers.push_back({102, mapOne().byType.at(102).front().point, 1, 1});
    a.steps.push_back({K::Build, 2, 0});
    for (int k = 0; k < 4; ++k) a.steps.push_back({K::Upgrade, 2, 0});
    normalise(a);
    const SeedResult played = playSeed(1, "Hard", 1, planScript(a));
    ASSERT_EQ(played.error, "");
    const int reached = stepReached(a, played);
    ASSERT_LT(reached, static_cast<int>(a.steps.size()) - 2);
    Plan later = a;
    later.steps.pop_back();
    later.towers.push_back({102, mapOne().byType.at(102).back().point, 2, 1});
    later.steps.push_back({K::Build, 3, 0});
    normalise(later);
    ASSERT_TRUE(playsTheSame(a, later, reached));
    EXPECT_EQ(playSeed(1, "Hard", 1, planScript(later)).stateHash, played.stateHash);
    // The step it waited at, or a tower it built, is part of its battle.
    Plan waited = a;
    waited.steps[static_cast<std::size_t>(reached)].notBeforeWave = 14;
    EXPECT_FALSE(playsTheSame(a, waited, reached));
    Plan moved = a;
    moved.towers[0].target = 3;
    EXPECT_FALSE(playsTheSame(a, moved, reached));

    // A result taken without playing is played before it is trusted: one
    // that was wrong is told and replaced by the battle played.
    BattleWorkers here(1, "Hard", 0);
    PlanEvaluator evaluator(here, {1, 2});
    SeedResult wrong = played;
    wrong.stateHash ^= 1;
    const std::string script = planScript(later);
    evaluator.inherit(script, 1, wrong);
    // Asked for one seed of two, the plan is not complete.
    const PlanScore one = evaluator.evaluate({script}, -1e9, {0}).front();
    EXPECT_FALSE(one.complete);
    EXPECT_EQ(here.battles(), 0);
    std::vector<std::uint64_t> differ;
    EXPECT_FALSE(evaluator.confirm(script, differ));
    EXPECT_EQ(differ, std::vector<std::uint64_t>{1});
    EXPECT_EQ(here.battles(), 1);
    differ.clear();
    EXPECT_TRUE(evaluator.confirm(script, differ));
    EXPECT_EQ(here.battles(), 1);
}

TEST(DefenceEvaluation, AWinOutscoresEveryLossAndTheWorstSeedCounts) {
    SeedResult won, early, late, broken;
    won.won = true;
    won.health = 1;
    early.lost = late.lost = true;
    early.wavesReached = 4;
    early.lastSpawned = 10;
    early.lastKilled = 9;
    late.wavesReached = 5;
    late.lastSpawned = 10;
    broken.error = "no";
    EXPECT_GT(seedScore(won), seedScore(late));
    EXPECT_GT(seedScore(late), seedScore(early));
    EXPECT_GT(seedScore(early), seedScore(broken));
    PlanScore a, b;
    a.complete = b.complete = true;
    a.worst = b.worst = 40;
    a.sum = 2000;
    b.sum = 1040;
    EXPECT_TRUE(betterScore(a, b));
    b.worst = 41;
    EXPECT_TRUE(betterScore(b, a));
}

TEST(DefenceSearch, ReadsItsCommandLine) {
    const auto ok = parseSearchArgs({"--map", "3", "--difficulty", "Hard", "--out", "x.txt", "--seeds", "2-4,9",
                                     "--jobs", "2", "--minutes", "1.5", "--seed-of-search", "77"});
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(ok.options.seeds, (std::vector<std::uint64_t>{2, 3, 4, 9}));
    EXPECT_EQ(ok.options.minutes, 1.5);
    EXPECT_EQ(ok.options.budget, 0);
    EXPECT_EQ(ok.options.searchSeed, 77u);
    EXPECT_EQ(seedsText(ok.options.seeds), "2,3,4,9");
    EXPECT_EQ(seedsText(parseSeeds("1-5")), "1-5");
    EXPECT_GT(parseSearchArgs({"--map", "1", "--difficulty", "Easy", "--out", "x"}).options.budget, 0);
    EXPECT_TRUE(parseSearchArgs({"--help"}).help);
    const std::vector<std::vector<std::string>> bad = {
        {"--difficulty", "Easy", "--out", "x"},
        {"--map", "22", "--difficulty", "Easy", "--out", "x"},
        {"--map", "1", "--difficulty", "hard", "--out", "x"},
        {"--map", "1", "--difficulty", "Easy"},
        {"--map", "1", "--difficulty", "Easy", "--out", "x", "--seeds", "5-1"},
        {"--map", "1", "--difficulty", "Easy", "--out", "x", "--seeds", "1,,2"},
        {"--map", "1", "--difficulty", "Easy", "--out", "x", "--jobs", "65"},
        {"--map", "1", "--difficulty", "Easy", "--out", "x", "--minutes", "0"},
        {"--map", "1", "--difficulty", "Easy", "--check", "f", "--out", "x"},
        {"--map", "1", "--difficulty", "Easy", "--out"},
        {"--map", "1", "--difficulty", "Easy", "--out", "x", "--fast"},
        {"--map", "1", "--difficulty", "Easy", "--out", "x", "--start", "x"},
        // A check plays the script as written: the search's own options
        // would seem heeded and are not.
        {"--map", "1", "--difficulty", "Easy", "--check", "f", "--until-health", "5"},
        {"--map", "1", "--difficulty", "Easy", "--check", "f", "--batch", "4"},
        {"--map", "1", "--difficulty", "Easy", "--check", "f", "--seed-of-search", "3"},
    };
    for (const auto& args : bad) EXPECT_NE(parseSearchArgs(args).error, "") << args.back();
}

TEST(DefenceSearch, ATinySearchKeepsOrBettersItsStart) {
    const std::string start = scratch("start.txt");
    const std::string out = scratch("found.txt");
    std::filesystem::remove(out);
    std::ofstream(start) << planScript(twoGuns());
    SearchOptions o;
    o.map = 1;
    o.difficulty = "Easy";
    o.seeds = {1};
    o.start = start;
    o.out = out;
    o.jobs = 2;
    o.batch = 2;
    o.budget = 5;
    // A line break in an argument stays in the header's comment.
    o.commandLine = "td_find_defence --out a\ntick 0 sell gun1";
    std::vector<std::string> said;
    const SearchResult r = searchDefence(o, [&](const std::string& l) { said.push_back(l); });
    ASSERT_EQ(r.error, "");
    EXPECT_GE(r.battles, 5);
    ASSERT_TRUE(r.score.complete);
    const SeedResult before = playSeed(1, "Easy", 1, planScript(twoGuns()));
    EXPECT_GE(r.score.worst, seedScore(before));
    // What it wrote is the best plan, and plays as it scored.
    std::ifstream f(out);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_EQ(text.str(), r.script);
    EXPECT_EQ(text.str().rfind("# Map 1, Easy: a defence found by td_find_defence.\n", 0), 0u);
    EXPECT_EQ(text.str().find("\ntick 0 sell gun1"), std::string::npos) << text.str();
    EXPECT_EQ(playSeed(1, "Easy", 1, text.str()).stateHash, r.score.seeds[0].stateHash);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("battles"), std::string::npos);
}

// The plan file holds the plan the search ends on: a search that could not
// write it there fails, whatever the plan won.
TEST(DefenceSearch, APlanItCouldNotWriteFailsTheSearch) {
    const std::string start = scratch("start-unwritten.txt");
    std::ofstream(start) << planScript(twoGuns());
    const std::filesystem::path folder = scratch("unwritten");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SearchOptions o;
    o.map = 1;
    o.difficulty = "Easy";
    o.seeds = {1};
    o.start = start;
    o.out = (folder / "found.txt").string();
    o.jobs = 0;
    o.budget = 1;
    // Once the first plan is written, its folder becomes a file.
    const SearchResult r = searchDefence(o, [&](const std::string& line) {
        if (line.find(" start: ") == std::string::npos) return;
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "no folder";
    });
    EXPECT_NE(r.error.find("could not be written"), std::string::npos) << r.error;
    std::filesystem::remove(folder);
}
