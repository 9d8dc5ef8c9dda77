#pragma once
// Wave strings and their expansion into spawn lists.
//
// A wave string lists items separated by ","; an item is a unit type
// (1 to 24), optionally followed by "(share)": "5(0.5),  2(0.05), 4(0.4)".
// Blanks around numbers are ignored, "." is always the decimal separator
// (whatever the machine's locale), and a type of 0 ends the list early.
//
// The expansion is exact single-precision arithmetic: every step is rounded
// to float, powers are taken in double and rounded once, and rounding to
// nearest is floor(x + 0.5) with halves going up. A replay of the same
// tables therefore gives the same spawn lists to the last unit on every
// machine.

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battle/LevelRecordTypes.h"

namespace levelrecord {

struct WaveItem {
    int type = 0;         // unit type 1 to 24
    float share = 0.0f;   // 0 when the item has no share
};

struct ParsedWave {
    std::vector<WaveItem> items;
    std::string error;    // empty when the string is well formed
    bool ok() const { return error.empty(); }
};

// Reads one wave string. A malformed string (a word that is not a number,
// a type outside 1 to 24, more than 24 items) gives no items and an error.
ParsedWave parseWaveString(std::string_view text);

// Per unit type (index type minus 1): the speed factor and the health
// factor HEALTH / 100 the expansion weighs counts and intervals with.
struct UnitFactors {
    std::array<float, MAX_COUNT_UNITS> speed{};
    std::array<float, MAX_COUNT_UNITS> coeff{};
};
UnitFactors unitFactorsOf(std::span<const UNIT_ENEMY_DATA> units);

// Single-precision helpers of the battle arithmetic.
float powSingle(float base, float exponent);  // computed in double, rounded once
// Rounding to nearest, halves up (12.5 gives 13).
inline float roundHalfUp(float x) { return std::floor(x + 0.5f); }

// Base count and base interval of wave string j of a road.
float baseCount(const THE_WAVES& road, int j);
float baseInterval(const THE_WAVES& road, int j);

// Everything one road's expansion computes: the spawn lists and, for the
// curious, its working values (one row per wave string, 24 columns).
struct RoadExpansion {
    std::vector<float> TCOUNT;
    std::vector<float> TINTERVAL;
    Grid<int> UnitType;
    Grid<float> UnitCount;
    Grid<float> UnitInterval;
    Grid<float> UnitTypeCoeff;
    std::string sUnitType;       // the spawn lists as comma-terminated text
    std::string sUnitInterval;
    std::string sUnitCount;
    std::vector<int> types;      // the spawn lists
    std::vector<int> intervals;
    std::vector<int> counts;
    std::vector<std::string> errors;  // one line per malformed wave string
};

// Expands every wave string of `road`. A malformed string contributes only
// its closing entry, so the road's later strings keep their waves.
RoadExpansion expandRoad(const THE_WAVES& road, const UnitFactors& units);

// Parses words[0] .. words[size - 2] as decimal integers into arrIntegers
// (the last word is the empty one after a closing comma). A word that is not
// an integer reads as 0; at most arrIntegers.size() words are read. Returns
// true when every word read was an integer.
bool IntegersFromString(std::span<const std::string> words, std::span<int> arrIntegers);

// Splits at every ",", keeping empty words ("3,4," gives "3", "4", "").
std::vector<std::string> splitAtCommas(std::string_view text);

}  // namespace levelrecord
