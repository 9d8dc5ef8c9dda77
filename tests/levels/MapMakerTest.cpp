// The map maker: every committed map file is what the descriptions make,
// byte for byte; descriptions that cannot be read are refused with the
// line; lanes, spawn pacing and the checks behave as the maps rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "battle/LevelRecordTypes.h"
#include "battle/UnitEnemyTable.h"
#include "battle/WaveExpansion.h"
#include "content/levels/LevelAssets.h"
#include "levels/LevelTables.h"
#include "levels/authoring/LaneMaker.h"
#include "levels/authoring/MapCheck.h"
#include "levels/authoring/MapDescription.h"
#include "levels/authoring/MapMaker.h"
#include "levels/authoring/ReviewArt.h"
#include "levels/authoring/SpawnSimulation.h"
#include "levels/authoring/WaveWriter.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// TD_SOURCE_DIR in the environment wins over the path compiled in under the same name. An empty
// value counts as unset, because `*env` is then the closing null character.
fs::path sourceDir() {
    if (const char* env = std::getenv("TD_SOURCE_DIR"); env && *env) return env;
    return TD_SOURCE_DIR;
}

// A file that cannot be opened gives an empty vector and no exception, so a missing file shows up
// below as a mismatch with the expected bytes.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const fs::path& path) {
    const Bytes b = readBytes(path);
    return std::string(b.begin(), b.end());
}

// Searches the classes by their map number, not by position, and throws for a number that none of
// them has. GoogleTest reports the exception as a failure of the running test.
const TableClass& classOf(int map) {
    for (const TableClass& c : tableClasses())
        if (c.map == map) return c;
    throw std::runtime_error("no class for map " + std::to_string(map));
}

// Map 9's description as its roads and finale make it, at the crowd of 200
// these tests were written for and without the author's levers (strength,
// heaviest, strings written by hand): the tests of a lever add their own to
// it, whatever the map itself uses now.
std::string plainMap9() {
    const std::string text = readText(sourceDir() / mapauthoring::descriptionPath(9));
    std::string out;
    bool dropping = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        at = end;
        const bool continues = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (!continues)
            dropping = line.rfind("strength", 0) == 0 || line.rfind("heaviest", 0) == 0 || line.rfind("wave", 0) == 0 ||
                       line.rfind("crowd", 0) == 0;
        if (!dropping) out += line;
    }
    return out + "crowd 200\n";
}

// Makes a map in memory by one of two ways. A class that is not made from a description is made
// from its own table; the others are made from the text of their description under the source
// directory. Nothing is written to disk here, so the result can be compared with the committed
// files.
mapauthoring::MadeMap make(int map) {
    const TableClass& cls = classOf(map);
    if (!mapauthoring::madeFromDescription(cls)) return mapauthoring::makeFromTable(cls);
    return mapauthoring::makeMap(cls, readText(sourceDir() / mapauthoring::descriptionPath(map)));
}

class EveryMapFile : public ::testing::TestWithParam<int> {};

}  // namespace

// Range leaves out its end, so 1 to 22 gives the maps 1 to 21. The lambda puts the map number into
// the test's name, as in Map7, so that one map can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Maps, EveryMapFile, ::testing::Range(1, 22),
                         [](const auto& info) { return "Map" + std::to_string(info.param); });

// What the game compiles and embeds is what the description makes; run
// td_make_maps and rebuild when this fails.
TEST_P(EveryMapFile, IsWhatItsDescriptionMakes) {
    const int map = GetParam();
    const mapauthoring::MadeMap made = make(map);
    // Both checks are ASSERTs because everything below compares against what was made. The
    // streamed text is evaluated only on failure, so faults.front() is not called for a map that
    // passes.
    ASSERT_TRUE(made.error.empty()) << made.error;
    ASSERT_TRUE(made.report.ok()) << made.report.faults.front();
    const fs::path root = sourceDir();
    const TableClass& cls = classOf(map);

    // Only a map with a description has a source file to compare. For the others the test goes
    // straight to the grid and the pictures.
    if (mapauthoring::madeFromDescription(cls)) {
        EXPECT_EQ(readText(root / mapauthoring::sourcePath(cls)), made.source)
            << mapauthoring::sourcePath(cls) << " is stale: run td_make_maps";
        // The compiled table holds that content.
        const auto table = cls.make();
        table->InitData();
        // The table hands out pointers to its lanes, and the `*` makes this compare the
        // coordinates instead of the addresses. Five roads of four lanes are visited; the message
        // prints k + 1 because lanes are counted from 1.
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(*table->lanesOfRoad(r)[static_cast<std::size_t>(k)], made.content.lanes[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)])
                    << "road " << r << " lane " << k + 1 << ": rebuild the game after td_make_maps";
        for (std::size_t r = 0; r < table->arrayWaves.size(); ++r) EXPECT_EQ(table->arrayWaves[r].WAVES, made.content.waves[r]);
    }
    // The grid is checked twice: first the committed file, then the copy embedded in the program.
    // If only the second differs, the file is up to date and the build is not.
    const Bytes grid = readBytes(root / mapauthoring::gridPath(map));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole grid; the reader gets
    // the path and the command instead.
    EXPECT_TRUE(grid == made.grid) << mapauthoring::gridPath(map) << " is stale: run td_make_maps";
    const auto embedded = levelassets::levelGrid(map);
    // The form of std::equal with four iterators also fails on different lengths, so an embedded
    // grid that is merely cut short does not pass.
    EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), made.grid.begin(), made.grid.end())) << "rebuild the game";
    // The encoded PNG bytes are compared, not the pixels. A change to encodePng that alters its
    // output therefore makes these pictures stale even where no map has changed.
    EXPECT_TRUE(readBytes(root / mapauthoring::groundPath(map)) == eng::encodePng(made.ground))
        << mapauthoring::groundPath(map) << " is stale: run td_make_maps";
    EXPECT_TRUE(readBytes(root / mapauthoring::reviewPath(map)) == eng::encodePng(made.review))
        << mapauthoring::reviewPath(map) << " is stale: run td_make_maps";
}

TEST(MapSheet, IsTheTwentyOneReviewPictures) {
    std::vector<eng::Image> reviews;
    for (int map = 1; map <= 21; ++map) {
        auto img = eng::readImageFile(sourceDir() / mapauthoring::reviewPath(map));
        // Must stop the test here: the next lines dereference the optional, and the sheet below
        // needs the full row of pictures in map order.
        ASSERT_TRUE(img.has_value()) << "map " << map;
        EXPECT_EQ(img->width, 1024 + 2 * mapauthoring::kReviewMargin);
        reviews.push_back(std::move(*img));
    }
    const eng::Image sheet = mapauthoring::drawSheet(reviews, 7);
    // Seven columns of reviews at a quarter of their width, with six gaps of 8 pixels between
    // them. The division is done on integers and before the multiplication, so any remainder of
    // the width is lost in each column.
    EXPECT_EQ(sheet.width, 7 * (reviews[0].width / 4) + 8 * 6);
    EXPECT_TRUE(readBytes(sourceDir() / mapauthoring::kSheetPath) == eng::encodePng(sheet))
        << mapauthoring::kSheetPath << " is stale: run td_make_maps";
}

TEST(MapDescription, ReadsStatementsAndContinuationLines) {
    std::string error;
    const auto d = mapauthoring::parseMapDescription(
        "# a comment\n"
        "map 14\n"
        "air -48,560 150,640   # the air route\n"
        "road 1 -50,600 100,600\n"
        "       220,680\r\n"
        "spread 1 30\n"
        "end 1 4 1018,332\n"
        "finale 1 18 17\n"
        "crowd 150\n",
        error);
    ASSERT_TRUE(d.has_value()) << error;
    EXPECT_EQ(d->map, 14);
    EXPECT_EQ(d->centre[0].size(), 2u);
    ASSERT_EQ(d->centre[1].size(), 3u);
    EXPECT_EQ(d->centre[1][2], (mapauthoring::DesignPoint{220, 680}));
    EXPECT_EQ(d->spread[1], 30);
    ASSERT_EQ(d->ends.size(), 1u);
    EXPECT_EQ(d->ends[0].lane, 4);
    EXPECT_EQ(d->finale[1], (std::vector<int>{18, 17}));
    EXPECT_EQ(d->crowd, 150);
    // Without the statement a map's waves bring the usual number of units.
    EXPECT_EQ(mapauthoring::parseMapDescription("map 3\n", error)->crowd, 100);
    // A byte-order mark an editor put first is no part of the first line.
    const auto marked = mapauthoring::parseMapDescription("\xEF\xBB\xBF# map three\r\nmap 3\r\ncrowd 120", error);
    ASSERT_TRUE(marked.has_value()) << error;
    EXPECT_EQ(marked->crowd, 120);
}

// The map author's levers: strength from a wave on, piecewise; wave strings
// written by hand, taken as written but for runs of blanks, continued on
// the next line too; the heaviest types, ground and air apart.
TEST(MapDescription, ReadsTheStrengthWaveAndHeaviestStatements) {
    std::string error;
    const auto d = mapauthoring::parseMapDescription(
        "map 9\n"
        "strength 80 from wave 12\n"
        "strength 120\n"
        "strength 60 from wave 20   # the long end\n"
        "wave 2 8 5(0.2),   4(0.2)\n"
        "wave 0 3 12,\n"
        "  13\n"
        "heaviest 21\n"
        "heaviest 14\n",
        error);
    ASSERT_TRUE(d.has_value()) << error;
    EXPECT_EQ(d->strengthIn(1), 120);
    EXPECT_EQ(d->strengthIn(11), 120);
    EXPECT_EQ(d->strengthIn(12), 80);
    EXPECT_EQ(d->strengthIn(19), 80);
    EXPECT_EQ(d->strengthIn(35), 60);
    ASSERT_NE(d->handWave(2, 8), nullptr);
    EXPECT_EQ(d->handWave(2, 8)->text, "5(0.2), 4(0.2)");
    EXPECT_EQ(d->handWave(2, 8)->line, 5);
    ASSERT_NE(d->handWave(0, 3), nullptr);
    EXPECT_EQ(d->handWave(0, 3)->text, "12, 13");
    EXPECT_EQ(d->handWave(1, 8), nullptr);
    EXPECT_EQ(d->heaviestGround, 21);
    EXPECT_EQ(d->heaviestAir, 14);
    const auto plain = mapauthoring::parseMapDescription("map 9\n", error);
    EXPECT_EQ(plain->strengthIn(30), 100);
    EXPECT_EQ(plain->heaviestGround, 0);
}

TEST(MapDescription, RefusesWhatItCannotReadWithTheLine) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "empty"},
        {"road 1 0,0 1,1\n", "line 1: the description must begin"},
        {"map 22\n", "line 1: \"map\" takes one map number"},
        {"map 3\nmap 3\n", "line 2: a second"},
        {"map 3\nroad 0 0,0 5,5\n", "ground road number"},
        {"map 3\nroad 1 0,0 5;5\n", "x,y with whole numbers"},
        {"map 3\nroad 1 0,0\n", "at least two points"},
        {"map 3\nroad 1 0,0 5,5\nroad 1 0,0 5,5\n", "line 3: road 1 is described twice"},
        {"map 3\nend 1 5 0,0\n", "a lane (1 to 4)"},
        {"map 3\nend 1 2 0,0\nend 1 2 4,4\n", "given twice"},
        {"map 3\nfinale 1 15\n", "boss types"},
        {"map 3\nfinale 0 16\n", "a ground road"},
        {"map 3\nspread 1 500\n", "4 to 120"},
        {"map 3\ncrowd 99\n", "100 to 300"},
        {"map 3\ncrowd 301\n", "100 to 300"},
        {"map 3\ncrowd\n", "100 to 300"},
        {"map 3\ncrowd 150\ncrowd 150\n", "line 3: a second \"crowd\""},
        {"map 3\nbridge 1 2\n", "unknown statement \"bridge\""},
        {"map 3\nroad 1 99999999999,0 5,5\n", "whole numbers"},
        {"map 3\nroad 1 1500000000,0 5,5\n", "-4000 to 4000"},
        {"map 3\nstrength 9\n", "10 to 300"},
        {"map 3\nstrength 301 from wave 2\n", "10 to 300"},
        {"map 3\nstrength 50 from wave 0\n", "optionally \"from wave W\""},
        {"map 3\nstrength 50 from 4\n", "optionally \"from wave W\""},
        {"map 3\nstrength 50 from wave 4 on\n", "optionally \"from wave W\""},
        {"map 3\nstrength 50 from wave 4\nstrength 60 from wave 4\n", "line 3: a second strength from wave 4 (line 2)"},
        {"map 3\nstrength 50\nstrength 60 from wave 1\n", "a second strength from wave 1"},
        {"map 3\nwave 1 3\n", "\"wave\" takes a road, the place of its wave string"},
        {"map 3\nwave 5 3 1\n", "\"wave\" takes a road"},
        {"map 3\nwave 1 0 1\n", "\"wave\" takes a road"},
        {"map 3\nwave 1 3 5\nwave 1 3 6\n", "line 3: road 1's wave string 3 is written twice (line 2)"},
        {"map 3\nheaviest 17\n", "\"heaviest\" takes a ground type"},
        {"map 3\nheaviest 25\n", "\"heaviest\" takes a ground type"},
        {"map 3\nheaviest 6\nheaviest 21\n", "a second heaviest ground type"},
        {"map 3\nheaviest 12\nheaviest 13\n", "a second heaviest air type"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(mapauthoring::parseMapDescription(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
}

// A crowded map's ground waves bring more units of lighter types, which pay
// more when killed; its air waves and the strings the design gives stay as
// they are.
TEST(WaveWriter, ACrowdedMapBringsMoreUnitsOfLighterTypes) {
    const MapFacts& facts = classOf(16).facts();
    std::string error;
    auto d = mapauthoring::parseMapDescription("map 16\nfinale 1 18 17\n", error);
    ASSERT_TRUE(d.has_value()) << error;
    // The empty braces give the default budget, which is the yardstick for the crowded version
    // below.
    const mapauthoring::WrittenWaves usual = mapauthoring::writeWaves(facts, *d, {});
    d->crowd = 200;
    mapauthoring::WaveBudget budget;
    // A crowd of 200 is twice the usual 100, so the ground budget is doubled by hand to match.
    // Both the description and the budget are changed before the waves are written again.
    budget.groundUnits *= 2;
    const mapauthoring::WrittenWaves crowded = mapauthoring::writeWaves(facts, *d, budget);
    ASSERT_TRUE(usual.error.empty()) << usual.error;
    ASSERT_TRUE(crowded.error.empty()) << crowded.error;
    EXPECT_EQ(crowded.waves[0], usual.waves[0]);
    // The loop below uses one index for both lists, so they must have the same length.
    ASSERT_EQ(crowded.waves[1].size(), usual.waves[1].size());
    int more = 0, lighter = 0;
    const std::size_t strings = usual.waves[1].size();
    // The first and last strings are left out of the tally. Writing j + 1 < strings instead of
    // subtracting 1 avoids wrapping round in the unsigned type if the list were empty.
    for (std::size_t j = 1; j + 1 < strings; ++j) {
        const auto a = mapauthoring::weighString(facts, 1, static_cast<int>(j), usual.waves[1][j]);
        const auto b = mapauthoring::weighString(facts, 1, static_cast<int>(j), crowded.waves[1][j]);
        more += b.units > a.units ? 1 : 0;
        lighter += b.heaviestTier < a.heaviestTier ? 1 : 0;
        EXPECT_LE(b.heaviestTier, a.heaviestTier) << "string " << j + 1 << ": " << crowded.waves[1][j];
    }
    // No single string may become heavier, but it may stay as it was; only more than half must
    // gain units and more than half must get lighter. The bar counts all strings, including the
    // two skipped: with 19 strings it is 9, so at least 10 of the 17 examined must change.
    EXPECT_GT(more, static_cast<int>(strings) / 2);
    EXPECT_GT(lighter, static_cast<int>(strings) / 2);
    // Its last string still ends with the finale's bosses.
    EXPECT_NE(crowded.waves[1].back().find("18(0.01), 17(0.01)"), std::string::npos) << crowded.waves[1].back();
}

// Made at a strength, the strings from that wave on carry about that part
// of the hit points of the usual ones, their bosses still one unit of
// share 0.01 each; the strings before it, the given ones and the air road's
// own count stay as they were; above 100 the waves grow the same way.
TEST(WaveWriter, AStrengthScalesTheHitPointsFromItsWaveOn) {
    const TableClass& cls = classOf(9);
    const std::string text = plainMap9();
    const mapauthoring::MadeMap usual = mapauthoring::makeMap(cls, text);
    ASSERT_TRUE(usual.error.empty()) << usual.error;
    // "strength 100" is no change.
    EXPECT_EQ(mapauthoring::makeMap(cls, text + "strength 100 from wave 3\n").source, usual.source);

    const MapFacts& facts = cls.facts();
    auto hitPoints = [&](int road, std::size_t j, const std::string& s) {
        double hp = 0.0;
        for (const mapauthoring::SpawnEntry& e : mapauthoring::expandString(facts.roads[static_cast<std::size_t>(road)], static_cast<int>(j), s))
            if (e.type < 16 || e.type > 18)
                hp += e.count * levelrecord::unitEnemyTable()[static_cast<std::size_t>(e.type - 1)].HEALTH *
                      facts.health[static_cast<std::size_t>(e.type - 1)];
        return hp;
    };
    for (const int percent : {60, 150}) {
        SCOPED_TRACE(percent);
        const mapauthoring::MadeMap made =
            mapauthoring::makeMap(cls, text + "strength " + std::to_string(percent) + " from wave 12\n");
        ASSERT_TRUE(made.error.empty()) << made.error;
        ASSERT_TRUE(made.report.ok()) << made.report.faults.front();
        double before = 0.0, after = 0.0;
        for (int r = 0; r < 3; ++r) {
            const auto& active = facts.roads[static_cast<std::size_t>(r)].activeWaves;
            for (std::size_t j = 0; j < active.size(); ++j) {
                const std::string& was = usual.content.waves[static_cast<std::size_t>(r)][j];
                const std::string& now = made.content.waves[static_cast<std::size_t>(r)][j];
                if (active[j] < 12) {
                    EXPECT_EQ(now, was) << "road " << r << " wave " << active[j];
                    continue;
                }
                if (r == 0) continue;  // a handful of aircraft, rounded up to whole units
                const double ratio = hitPoints(r, j, now) / hitPoints(r, j, was);
                EXPECT_GT(ratio, percent / 100.0 * 0.75) << now << " against " << was;
                EXPECT_LT(ratio, percent / 100.0 * 1.3) << now << " against " << was;
                before += hitPoints(r, j, was);
                after += hitPoints(r, j, now);
            }
        }
        EXPECT_NEAR(after / before, percent / 100.0, percent / 100.0 * 0.1);
    }
}

// A string written by hand stands where it is written, however light, and
// the strings around it are made as before; a road's last string written so
// brings its own bosses.
TEST(WaveWriter, AStringWrittenByHandStandsAsWritten) {
    const TableClass& cls = classOf(9);
    const std::string text = plainMap9();
    const mapauthoring::MadeMap usual = mapauthoring::makeMap(cls, text);
    const mapauthoring::MadeMap made = mapauthoring::makeMap(cls, text + "wave 2 8 5(0.2),  4(0.2)\nwave 0 4   13,12\n");
    ASSERT_TRUE(made.error.empty()) << made.error;
    ASSERT_TRUE(made.report.ok()) << made.report.faults.front();
    for (int r = 0; r < 3; ++r)
        for (std::size_t j = 0; j < made.content.waves[static_cast<std::size_t>(r)].size(); ++j) {
            const std::string& now = made.content.waves[static_cast<std::size_t>(r)][j];
            if (r == 2 && j == 7) EXPECT_EQ(now, "5(0.2), 4(0.2)");
            else if (r == 0 && j == 3) EXPECT_EQ(now, "13,12");
            else EXPECT_EQ(now, usual.content.waves[static_cast<std::size_t>(r)][j]) << "road " << r << " string " << j + 1;
        }
    std::string without = text;
    without.erase(without.find("finale 1 18 17"), std::string("finale 1 18 17").size());
    const mapauthoring::MadeMap last = mapauthoring::makeMap(cls, without + "wave 1 20 10(0.6), 17(0.01)\n");
    ASSERT_TRUE(last.error.empty()) << last.error;
    EXPECT_TRUE(last.report.ok()) << last.report.faults.front();
    EXPECT_EQ(last.content.waves[1].back(), "10(0.6), 17(0.01)");
}

// No made string brings a type heavier than the map's caps; a cap no type
// can keep to says so.
TEST(WaveWriter, TheHeaviestTypesCapTheMadeStrings) {
    const TableClass& cls = classOf(9);
    const std::string text = plainMap9();
    const mapauthoring::MadeMap made = mapauthoring::makeMap(cls, text + "heaviest 7\nheaviest 13\n");
    ASSERT_TRUE(made.error.empty()) << made.error;
    ASSERT_TRUE(made.report.ok()) << made.report.faults.front();
    const auto& ladder = mapauthoring::kGroundLadder;
    const auto tier = [&](int type) { return std::find(ladder.begin(), ladder.end(), type) - ladder.begin(); };
    int capped = 0;
    for (int r = 0; r < 3; ++r)
        for (std::size_t j = 0; j < made.content.waves[static_cast<std::size_t>(r)].size(); ++j) {
            const std::string& s = made.content.waves[static_cast<std::size_t>(r)][j];
            if (r == 1 && j == 0) continue;  // the design's own
            for (const levelrecord::WaveItem& it : levelrecord::parseWaveString(s).items) {
                if (it.type >= 16 && it.type <= 18) continue;
                if (r == 0) EXPECT_LE(it.type, 13) << s;
                else EXPECT_LE(tier(it.type), tier(7)) << s;
                capped += it.type == 7 ? 1 : 0;
            }
        }
    EXPECT_GT(capped, 0);
    const mapauthoring::MadeMap none = mapauthoring::makeMap(cls, text + "heaviest 1\n");
    EXPECT_NE(none.error.find("no unit type up to the heaviest, 1, suits a count of"), std::string::npos) << none.error;
}

// A lever that does not fit the map is refused with its line: a string the
// design gives, one the road does not have, one that breaks a rule of wave
// strings, a finale beside a hand-written last string, a strength past the
// last wave.
TEST(MapMaker, RefusesALeverThatDoesNotFitItsMap) {
    const std::string map9 = plainMap9();
    const int line = static_cast<int>(std::count(map9.begin(), map9.end(), '\n')) + 1;
    const std::string at = "line " + std::to_string(line) + ": ";
    const struct {
        const char* statement;
        std::string says;
    } cases[] = {
        {"wave 1 1 1,2", at + "road 1's wave string 1 is the design's own, \"1,2,1,2,1,2,1,2\", and stays as it is"},
        {"wave 1 21 5", at + "road 1 carries 20 wave strings, not 21"},
        {"wave 3 1 5", at + "road 3 is not a road of this map"},
        {"wave 1 5 11", at + "road 1, wave string 5 \"11\": type 11 is not a ground type"},
        {"wave 0 2 4", "type 4 is not an air type"},
        {"wave 2 8 5, 16(0.01)", "a boss before the last waves"},
        {"wave 2 18 5, 16", "a boss without the share 0.01"},
        {"wave 2 1 1,1,1,1,1,1,1,1,1,1,1", "holds 11 items, not 1 to 10"},
        {"wave 2 8 5(0,5)", "is not a type with an optional (share)"},
        {"wave 2 8 five", "not a unit type"},
        {"wave 1 19 5(20)", "units, more than 1000"},
        {"wave 1 19 2(99999999999999999999), 5", "units, more than 1000"},
        {"wave 1 20 10(0.6), 17(0.01)", at + "road 1's last wave string is written here: its bosses go in it, not in a finale"},
        {"strength 50 from wave 36", at + "the map has 35 waves, none numbered 36"},
    };
    for (const auto& c : cases) {
        const mapauthoring::MadeMap made = mapauthoring::makeMap(classOf(9), map9 + c.statement + "\n");
        EXPECT_NE(made.error.find(c.says), std::string::npos) << c.statement << " -> " << made.error;
        EXPECT_TRUE(made.source.empty());
    }
}

// A description that does not fit its map's design is refused, not half made.
TEST(MapMaker, RefusesADescriptionThatDoesNotFitItsMap) {
    // The case for map 20 adds a road to the committed description, so everything else in the text
    // fits the map and only the added line is at fault.
    const std::string map20 = readText(sourceDir() / mapauthoring::descriptionPath(20));
    const struct {
        int map;
        std::string text;
        const char* says;
    } cases[] = {
        {7, "map 8\n", "describes map 8"},
        {7, "map 7\nair -48,200 1058,200\nroad 1 -50,100 1070,100\n", "road 2 has no centre line"},
        {7, "map 7\nroad 4 -50,100 1070,100\n", "road 4 is not a road of this map"},
        {20, map20 + "road 2 -50,100 1070,100\n", "follows the lanes of an earlier road"},
        {3, "map 3\nair 560,-36 -45,800\nend 0 3 900,100\nroad 1 100,-45 440,812\nroad 2 930,812 600,-45\n", "forced end"},
    };
    for (const auto& c : cases) {
        // makeMap reports through the error field, so an accepted description fails here too: the
        // expected words are not found in an empty string.
        const mapauthoring::MadeMap made = mapauthoring::makeMap(classOf(c.map), c.text);
        EXPECT_NE(made.error.find(c.says), std::string::npos) << c.text << " -> " << made.error;
        EXPECT_TRUE(made.source.empty());
    }
}

TEST(LaneMaker, LanesSideBySideWithTheirOwnCountsCopiesAndEnds) {
    mapauthoring::LaneRequest req;
    req.centre = {{-50, 400}, {300, 400}, {700, 400}, {1070, 400}};
    req.points = {12, 11, 11, 10};
    req.spread = 24.0;
    // The entries are lane indices counted from 0, and a lane that names itself runs on its own.
    // Index 2 names index 1, which makes lane 3 a copy of lane 2.
    req.sameAs = {0, 1, 1, 3};  // lane 3 runs as lane 2
    req.points[2] = 11;
    req.ends[3] = mapauthoring::DesignPoint{1000, 412};
    std::string error;
    const auto lanes = mapauthoring::makeLanes(req, error);
    ASSERT_TRUE(lanes.has_value()) << error;
    // A lane is a flat list of x, y, x, y, so 12 points make 24 integers. For the same reason
    // front() is the first x, [1] the first y and size() - 2 the last x.
    EXPECT_EQ(lanes->lanes[0].size(), 24u);
    EXPECT_EQ(lanes->lanes[1], lanes->lanes[2]);
    // Three distinct lanes across 24 pixels: y 388, 400 and 412 on a road heading east.
    EXPECT_EQ(lanes->lanes[0][1], 388);
    // The copy takes up no place in the spread: the three distinct lanes stand 12 pixels apart,
    // with the middle one on the centre line.
    EXPECT_EQ(lanes->lanes[1][1], 400);
    EXPECT_EQ(lanes->lanes[3][1], 412);
    EXPECT_EQ(lanes->lanes[0].front(), -50);
    EXPECT_EQ(lanes->lanes[0][lanes->lanes[0].size() - 2], 1070);
    EXPECT_EQ(lanes->lanes[3][lanes->lanes[3].size() - 2], 1000) << "the forced end";
    // A straight road from x = -50 to x = 1070 is 1120 long; the tolerance allows for points
    // rounded to whole pixels.
    EXPECT_NEAR(mapauthoring::laneLength(lanes->lanes[0]), 1120.0, 1.0);

    // A copy whose count differs, and an end far off the lane, are refused.
    req.points[2] = 12;
    EXPECT_FALSE(mapauthoring::makeLanes(req, error).has_value());
    EXPECT_NE(error.find("copies lane 2"), std::string::npos);
    // Each fault is put right before the next is tried, otherwise the request could be refused for
    // the earlier reason.
    req.points[2] = 11;
    req.ends[3] = mapauthoring::DesignPoint{500, 100};
    EXPECT_FALSE(mapauthoring::makeLanes(req, error).has_value());
    EXPECT_NE(error.find("forced end"), std::string::npos);
    // A centre line that goes nowhere has no lanes.
    req.ends[3].reset();
    // Three equal points have no length and so no direction from which a sideways offset could be
    // taken.
    req.centre = {{100, 100}, {100, 100}, {100, 100}};
    EXPECT_FALSE(mapauthoring::makeLanes(req, error).has_value());
    EXPECT_NE(error.find("folds onto itself"), std::string::npos);
}

// Spawn pacing: an entry's first unit comes `interval` ticks into its
// road's run and each further one `interval + 1` later; the next wave,
// called at once, starts three ticks after the last spawn.
TEST(SpawnSimulation, PacesSpawnsAndCallsWavesEarly) {
    levelrecord::THE_WAVES road;
    // A -1 closes each wave in all three lists, which must stay in step. This road has two waves
    // of one entry each: three units of type 1, then a single unit of type 2.
    road.UnitType = {1, -1, 2, -1};
    road.UnitInterval = {5, -1, 9, -1};
    road.UnitCount = {3, -1, 0, -1};  // a count of 0 spawns one unit
    // Rows are waves and columns are roads, so this is two waves on one road.
    levelrecord::Grid<int> activity(2, 1);
    activity(0, 0) = 1;
    activity(1, 0) = 1;
    const std::vector<levelrecord::THE_WAVES> roads{road};

    // Soldiers drive 3.4 points a tick: 34 points last 10 ticks.
    const double shortLane[] = {34.0};
    mapauthoring::SlotPeaks p = mapauthoring::simulateEarlyCalls(roads, activity, shortLane);
    EXPECT_EQ(p.lastTick, 17 + 3 + 9);  // wave 1 spawns at 5, 11, 17; wave 2 at 20 + 9
    // The ranges leave out their end: the unit due at tick 15 is gone at 15. Ticks 11 to 14 and 17
    // to 20 each hold two units, and the last spawn at 29 finds the road empty.
    EXPECT_EQ(p.ground, 2);             // [5,15), [11,21), [17,27), [29,39)
    EXPECT_EQ(p.air, 0);
    // On a long lane no one arrives: all four alive at once, in wave 2.
    const double longLane[] = {100000.0};
    p = mapauthoring::simulateEarlyCalls(roads, activity, longLane);
    // At 3.4 points a tick the long lane takes over 29000 ticks, far beyond the last spawn at 29.
    // The three units of wave 1 are still there when wave 2 adds its one.
    EXPECT_EQ(p.ground, 4);
    EXPECT_EQ(p.groundWave, 2);
    // A road inactive in wave 2 keeps its place.
    activity(1, 0) = 0;
    p = mapauthoring::simulateEarlyCalls(roads, activity, longLane);
    EXPECT_EQ(p.ground, 3);
    EXPECT_EQ(mapauthoring::wreckSoldiers(20), 4);
    EXPECT_EQ(mapauthoring::wreckSoldiers(1), 0);
}

// The checks are not idle: each spoiled copy of a sound map is caught.
TEST(MapCheck, CatchesEachKindOfFault) {
    const TableClass& cls = classOf(9);
    const auto table = cls.make();
    // The map as its description made it: the waves are weighed at the
    // strength they were made for.
    std::string why;
    const std::optional<mapauthoring::MapDescription> description =
        mapauthoring::parseMapDescription(readText(sourceDir() / mapauthoring::descriptionPath(9)), why);
    ASSERT_TRUE(description.has_value()) << why;
    mapauthoring::MapView sound = mapauthoring::viewOf(*table, cls.facts());
    sound.description = &*description;
    const auto grid = levelassets::levelGrid(9);
    ASSERT_TRUE(mapauthoring::checkMap(sound, grid).ok());

    using Spoil = void (*)(mapauthoring::MapView&, std::vector<std::uint8_t>&);
    const struct {
        const char* what;
        Spoil spoil;
        const char* says;
    } cases[] = {
        {"a lane that starts on the map", [](auto& v, auto&) { v.lanes[1][0][0] = 20; }, "begins inside the frame"},
        {"a lane that ends on the map", [](auto& v, auto&) { auto& l = v.lanes[2][1]; l[l.size() - 2] = 1000; }, "ends inside the frame"},
        {"a point too many", [](auto& v, auto&) { v.lanes[1][0].push_back(1070); v.lanes[1][0].push_back(480); }, "points, not 55"},
        {"equal lanes made different", [](auto& v, auto&) { v.lanes[1][3][10] += 1; }, "lane 3 differs from road 1 lane 4"},
        {"a lane far from its road", [](auto& v, auto&) { v.lanes[2][0][20] = 1000; v.lanes[2][0][21] = 20; }, "strays"},
        {"a wave string missing", [](auto& v, auto&) { v.waves[2].pop_back(); }, "carries 18 wave strings, not 19"},
        {"a given string changed", [](auto& v, auto&) { v.waves[1][0] = "1,2,1,2"; }, "is not \"1,2,1,2,1,2,1,2\""},
        {"an air type on the ground", [](auto& v, auto&) { v.waves[1][3] = "11"; }, "is not a ground type"},
        {"a boss without a share", [](auto& v, auto&) { v.waves[1].back() = "10(0.5), 18"; }, "without the share 0.01"},
        {"a boss early", [](auto& v, auto&) { v.waves[2][2] = "2, 16(0.01)"; }, "a boss before the last waves"},
        {"a share with a comma", [](auto& v, auto&) { v.waves[2][3] = "5(0,5)"; }, "is not a type with an optional (share)"},
        {"eleven items", [](auto& v, auto&) { v.waves[2][4] = "1,1,1,1,1,1,1,1,1,1,1"; }, "not 1 to 10"},
        {"a wave that is easier", [](auto& v, auto&) { v.waves[2][10] = "1(0.01)"; }, "easier than the road's waves before it"},
        {"a flood of soldiers", [](auto& v, auto&) { v.waves[2][15] = "1(0.9)"; }, "more than the 300 slots"},
        {"no boss at the end", [](auto& v, auto&) { v.waves[1].back() = "10(0.6), 9(0.4)"; }, "the last wave brings no boss"},
        {"a wave without roads", [](auto& v, auto&) { v.activity(0, 1) = 0; }, "no road spawns in wave 1"},
        {"start money too high", [](auto& v, auto&) { v.constants.StartCash = 7642 + 300; }, "start money 300"},
        {"a tower value", [](auto& v, auto&) { v.towers[2] = 2; }, "holds 2, not 4 or -1"},
        {"ground on the road", [](auto& v, auto& g) {
             const int x = v.lanes[1][0][20], y = v.lanes[1][0][21];
             const std::size_t c = static_cast<std::size_t>(x) + 1024u * static_cast<std::size_t>(767 - y);
             g[c / 8] |= static_cast<std::uint8_t>(1u << (c % 8));
         }, "buildable ground within 20 pixels"},
        {"no room", [](auto&, auto& g) { std::fill(g.begin(), g.end() - 1, std::uint8_t{0}); }, "room for only 0 machine guns"},
        {"a short grid", [](auto&, auto& g) { g.resize(1000); }, "holds 1000 bytes"},
    };
    for (const auto& c : cases) {
        mapauthoring::MapView v = sound;
        std::vector<std::uint8_t> g(grid.begin(), grid.end());
        c.spoil(v, g);
        const mapauthoring::MapReport r = mapauthoring::checkMap(v, g);
        bool found = false;
        for (const std::string& f : r.faults) found = found || f.find(c.says) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.says << "\", got " << (r.faults.empty() ? "no fault" : r.faults.front());
    }
}
