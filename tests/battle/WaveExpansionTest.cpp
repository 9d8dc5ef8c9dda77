// The wave strings and their expansion into spawn lists, to the last unit.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <tuple>
#include <vector>

#include "battle/UnitEnemyTable.h"
#include "battle/WaveExpansion.h"

using namespace levelrecord;

namespace {

using Entry = std::tuple<int, int, int>;  // type, interval, count

// Returns the factors by value, so a test such as FastUnitsComeFewerAndFurtherApart can change its
// copy without touching other tests.
UnitFactors gameUnits() { return unitFactorsOf(unitEnemyTable()); }

// Builds one road from the three difficulty coefficients, the start count, the start interval and
// the wave strings, in that order. The position of a string in waves is its wave index, and the
// expansion depends on it.
THE_WAVES road(float c, float p, float ip, int sc, int si, std::vector<std::string> waves) {
    THE_WAVES w;
    w.DIFFICULTY_COUNT_COEFFICIENT = c;
    w.DIFFICULTY_COUNT_COEFFICIENT_POW = p;
    w.DIFFICULTY_INTERVAL_COEFFICIENT_POW = ip;
    w.START_COUNT = sc;
    w.START_INTERVAL = si;
    w.WAVES = std::move(waves);
    return w;
}

// The spawn lists cut into one run per wave string, closing entries checked.
std::vector<std::vector<Entry>> runs(const RoadExpansion& x) {
    EXPECT_EQ(x.types.size(), x.intervals.size());
    EXPECT_EQ(x.types.size(), x.counts.size());
    // Starts with one open run. Each closing entry ends the current run and opens the next, so a
    // wave that spawns nothing still leaves an empty run and later runs keep their index.
    std::vector<std::vector<Entry>> out(1);
    for (std::size_t i = 0; i < x.types.size(); ++i) {
        if (x.types[i] == -1) {
            // A closing entry has to be -1 in all three lists, not only in the type list.
            EXPECT_EQ(x.intervals[i], -1);
            EXPECT_EQ(x.counts[i], -1);
            out.emplace_back();
        } else {
            out.back().emplace_back(x.types[i], x.intervals[i], x.counts[i]);
        }
    }
    // The last closing entry has opened one run too many. It must be empty, and it is dropped so
    // that the result holds one run per wave string.
    EXPECT_TRUE(out.back().empty()) << "the lists end with a closing entry";
    out.pop_back();
    return out;
}

}  // namespace

TEST(WaveExpansion, WorkedExampleRoad) {
    struct Row {
        int j;
        const char* wave;
        float tcount;
        float tinterval;
        std::vector<Entry> entries;
    };
    const std::vector<Row> rows = {
        {0, "1", 6, 30, {{1, 30, 6}}},
        {1, "1", 14, 15, {{1, 15, 14}}},
        {3, "2", 27, 6, {{2, 12, 14}}},
        {7, "3, 4", 101, 3, {{3, 11, 10}, {4, 12, 4}}},
        {8, "19, 20, 2", 130, 2, {{19, 7, 3}, {20, 8, 1}, {2, 1, 43}}},
        {11, "5(0.5),  2(0.05), 4(0.4), 2(0.05)", 243, 2, {{5, 8, 8}, {2, 1, 7}, {4, 4, 13}, {2, 1, 7}}},
        {14, "16(0.01)", 395, 2, {{16, 1, 1}}},
    };
    // The unlisted strings are plain soldiers that keep each row at its own index j. The index
    // matters: the same "1" gives 6 units at 30 ticks as string 0 but 14 at 15 as string 1.
    std::vector<std::string> waves(15, "1");
    for (const Row& r : rows) waves[r.j] = r.wave;

    const RoadExpansion x = expandRoad(road(1.5f, 2.1f, 2.0f, 6, 30, waves), gameUnits());
    EXPECT_TRUE(x.errors.empty());
    const auto got = runs(x);
    // Stops the test on a wrong number of runs, because the loop below indexes up to got[14].
    ASSERT_EQ(got.size(), 15u);
    for (const Row& r : rows) {
        SCOPED_TRACE("wave string " + std::to_string(r.j) + " \"" + r.wave + "\"");
        EXPECT_EQ(x.TCOUNT[r.j], r.tcount);
        EXPECT_EQ(x.TINTERVAL[r.j], r.tinterval);
        EXPECT_EQ(got[r.j], r.entries);
    }
}

TEST(WaveExpansion, AirStringsOfTheWorkedExample) {
    const RoadExpansion x = expandRoad(road(1.5f, 2.1f, 2.0f, 6, 30, {"11,11", "11,12"}), gameUnits());
    const std::vector<std::vector<Entry>> want = {
        {{11, 1, 1}, {11, 45, 1}},   // the second interval is capped at 45
        {{11, 30, 2}, {12, 45, 1}},
    };
    EXPECT_EQ(runs(x), want);
    // The text form of the type list closes every wave with -1 and ends in a comma. That comma
    // leaves an empty last word when split, the one IntegersFromString skips.
    EXPECT_EQ(x.sUnitType, "11,11,-1,11,12,-1,");
}

TEST(WaveExpansion, HalvesRoundUp) {
    // TCOUNT 5 over two soldiers: 2.5 units each, and 25 / 2 = 12.5 ticks.
    const RoadExpansion x = expandRoad(road(1.5f, 2.1f, 2.0f, 5, 25, {"1,1"}), gameUnits());
    const std::vector<std::vector<Entry>> want = {{{1, 13, 3}, {1, 13, 3}}};
    EXPECT_EQ(runs(x), want);
}

TEST(WaveExpansion, AnIntervalThatRoundsToZeroBecomesOne) {
    // START_INTERVAL 2 over five soldiers: 0.4 ticks each before rounding.
    const auto got = runs(expandRoad(road(1.5f, 2.1f, 2.0f, 6, 2, {"1,1,1,1,1"}), gameUnits()));
    // at() throws if there is no run at all, where got[0] would be undefined behaviour.
    ASSERT_EQ(got.at(0).size(), 5u);
    for (const Entry& e : got[0]) EXPECT_EQ(std::get<1>(e), 1);
}

// The share 0.5 of TCOUNT 6 is the raw 3, while the soldier, having no share, starts from the
// whole 6.
TEST(WaveExpansion, SharedItemsStillCountTowardTheTotal) {
    // raw counts 3 and 6, S = 9: the soldier gets 6 * 6 / 9 = 4, not 6.
    const RoadExpansion x = expandRoad(road(1.5f, 2.1f, 2.0f, 6, 30, {"2(0.5),1"}), gameUnits());
    const std::vector<std::vector<Entry>> want = {{{2, 30, 2}, {1, 15, 4}}};
    EXPECT_EQ(runs(x), want);
}

TEST(WaveExpansion, FastUnitsComeFewerAndFurtherApart) {
    UnitFactors units = gameUnits();
    // Equal coefficients leave speed as the only difference between the two types. The arrays are
    // indexed by type - 1, so [1] belongs to type 2.
    units.coeff[0] = 1.0f;
    units.coeff[1] = 1.0f;
    units.speed[0] = 1.7f;
    units.speed[1] = 3.4f;  // twice the reference speed, same health
    const auto slow = runs(expandRoad(road(1.5f, 2.1f, 2.0f, 20, 30, {"1,1"}), units));
    const auto fast = runs(expandRoad(road(1.5f, 2.1f, 2.0f, 20, 30, {"2,1"}), units));
    // "1,1": 10 each, 15 ticks; "2,1": the fast one 5 units at 30 ticks.
    EXPECT_EQ(slow[0][0], Entry(1, 15, 10));
    EXPECT_EQ(fast[0][0], Entry(2, 30, 5));
    // Only the fast type is adjusted: the soldier beside it keeps the same 10 units at 15 ticks as
    // in "1,1".
    EXPECT_EQ(fast[0][1], Entry(1, 15, 10));
}

TEST(WaveExpansion, FirstCountOfOneGivesIntervalOne) {
    // A boss with a share: ceil(0.01 * 395 / 276.69) = 1, and being first, interval 1.
    const auto got = runs(expandRoad(road(1.5f, 2.1f, 2.0f, 6, 30, {"16(0.01)", "16(0.01)"}), gameUnits()));
    // String 0 has a TCOUNT of 6, so the boss count is ceil(0.01 * 6 / 276.69), which is still 1:
    // rounding up keeps a tiny share from vanishing.
    EXPECT_EQ(got[0][0], Entry(16, 1, 1));
    // Later items with a count of 1 keep their interval (the jeep in "19, 20, 2" above).
    const auto later = runs(expandRoad(road(1.5f, 2.1f, 2.0f, 6, 30, {"1,18"}), gameUnits()));
    EXPECT_EQ(std::get<2>(later[0][1]), 1);
    EXPECT_EQ(std::get<1>(later[0][1]), 45);
}

TEST(WaveGrammar, Items) {
    struct Case {
        const char* text;
        std::vector<WaveItem> items;
    };
    // An expected share of 0 stands for an item written without one. Spaces may surround numbers,
    // brackets and commas.
    const std::vector<Case> cases = {
        {"1", {{1, 0.0f}}},
        {"3,19", {{3, 0.0f}, {19, 0.0f}}},
        {"5(0.5),  2(0.05), 4(0.4), 2(0.05)", {{5, 0.5f}, {2, 0.05f}, {4, 0.4f}, {2, 0.05f}}},
        {"21(0.4) ,2(0.1), 5(0.5)", {{21, 0.4f}, {2, 0.1f}, {5, 0.5f}}},
        {" 22 ( 0.6 ) , 6", {{22, 0.6f}, {6, 0.0f}}},
        {"2(2),1(2)", {{2, 2.0f}, {1, 2.0f}}},
        {"4,0,5", {{4, 0.0f}}},  // a type of 0 ends the list
        {"0", {}},
        {"1(0.5", {{1, 0.5f}}},  // every ")" is dropped before reading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedWave p = parseWaveString(c.text);
        EXPECT_TRUE(p.ok()) << p.error;
        ASSERT_EQ(p.items.size(), c.items.size());
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(p.items[i].type, c.items[i].type);
            // Compared exactly: the reader must produce the same float as the literal, not merely
            // a close one.
            EXPECT_EQ(p.items[i].share, c.items[i].share);
        }
    }
}

TEST(WaveGrammar, SharesIgnoreTheLocale) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    // Called with nullptr, setlocale only reports the current locale. The name is copied because a
    // later setlocale call may overwrite the returned buffer.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    bool switched = false;
    // Locale names differ between systems, so the first one installed is taken. Under a decimal
    // comma, a locale-dependent reader would stop at the point and read "0.5" as 0.
    for (const char* name : commaLocales)
        if (std::setlocale(LC_ALL, name)) {
            switched = true;
            break;
        }
    const ParsedWave p = parseWaveString("5(0.5),  2(0.05), 4(0.4)");
    // Restored before the first ASSERT, which returns from the test on failure and would leave the
    // comma locale set for the tests that follow.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.items[0].share, 0.5f);
    EXPECT_EQ(p.items[1].share, 0.05f);
    EXPECT_EQ(p.items[2].share, 0.4f);
    // Skips only after the checks have run, so they still count on a machine without such a
    // locale.
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed; checked under the default one";
}

TEST(WaveGrammar, MalformedStringsAreRefused) {
    // "1((0.5)" fails although "1(0.5" is accepted: closing brackets are dropped, but a second
    // opening one is not.
    const char* const bad[] = {
        "", "1,", "x", "(0.5)", "1((0.5)", "25", "-3", "1(-0.5)", "1(nan)",
        "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",  // 25 items
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        const ParsedWave p = parseWaveString(text);
        EXPECT_FALSE(p.ok());
        // A refused string yields no partial list. An empty list alone does not mean an error,
        // since "0" parses to one; callers have to ask ok().
        EXPECT_TRUE(p.items.empty());
    }
    EXPECT_TRUE(parseWaveString("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1").ok());  // 24 items
}

TEST(WaveExpansion, MalformedStringKeepsItsWave) {
    const RoadExpansion x = expandRoad(road(1.5f, 2.1f, 2.0f, 6, 30, {"1", "oops", "1"}), gameUnits());
    ASSERT_EQ(x.errors.size(), 1u);
    const auto got = runs(x);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[1].empty());
    // Were the bad string dropped, this one would expand as string 1 and give (1, 15, 14) instead,
    // as in WorkedExampleRoad.
    EXPECT_EQ(got[2][0], Entry(1, 9, 18));  // the third string is still string 2
}

TEST(IntegersFromString, SkipsTheLastWord) {
    struct Case {
        std::vector<std::string> words;
        std::vector<int> want;
        bool allParsed;
    };
    // A word that is no number stores 0 and makes the result false, but reading goes on: "3", "x",
    // "5" gives 3, 0, 5.
    const std::vector<Case> cases = {
        {{"3", "4", "-1", ""}, {3, 4, -1}, true},
        {{"12", " 7 ", "+5", ""}, {12, 7, 5}, true},
        {{""}, {}, true},
        {{"3", "x", "5", ""}, {3, 0, 5}, false},
        {{"3", "4", "99"}, {3, 4}, true},  // "99" is the last word
    };
    for (const Case& c : cases) {
        // No case expects 77, so an element the function leaves unwritten shows up in the
        // comparison.
        std::vector<int> out(c.want.size(), 77);
        EXPECT_EQ(IntegersFromString(c.words, out), c.allParsed);
        EXPECT_EQ(out, c.want);
    }
    // A destination shorter than the words is filled and never overrun.
    std::vector<int> shortOut(2, 0);
    IntegersFromString(std::vector<std::string>{"1", "2", "3", "4", ""}, shortOut);
    EXPECT_EQ(shortOut, (std::vector<int>{1, 2}));
}

// There is always one word more than there are commas, so "3,4,-1," has four words and the empty
// string has one.
TEST(SplitAtCommas, KeepsEmptyWords) {
    EXPECT_EQ(splitAtCommas("3,4,-1,"), (std::vector<std::string>{"3", "4", "-1", ""}));
    EXPECT_EQ(splitAtCommas(""), (std::vector<std::string>{""}));
    EXPECT_EQ(splitAtCommas(",,"), (std::vector<std::string>{"", "", ""}));
}
