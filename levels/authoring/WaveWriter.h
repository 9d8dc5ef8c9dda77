#pragma once
// The wave strings a map's design leaves to its author, written the way a
// designer works through a road: single unit types while the counts are
// small, then pairs, then mixes with shares; heavier types as the road's
// unit count grows, so that each road's waves keep their number of units
// within reach of the slot lists; bosses in the last waves and the map's
// finale in its last one. The strings the design gives are kept as given.

#include <array>
#include <string>
#include <vector>

#include "battle/LevelRecordTypes.h"
#include "levels/MapFacts.h"
#include "levels/authoring/MapDescription.h"

namespace mapauthoring {

struct WaveBudget {
    int groundUnits = 60;  // most units of one ground wave string
    int airUnits = 10;     // most units of one air wave string
};

struct WrittenWaves {
    std::array<std::vector<std::string>, 5> waves;  // per road
    std::string error;
};

// The strings the description leaves to the map maker are written at the
// strength it asks for each wave ("strength"), with no type heavier than
// its caps ("heaviest"); the strings it writes by hand ("wave") and those
// the design gives stand as written.
WrittenWaves writeWaves(const MapFacts& facts, const MapDescription& description, const WaveBudget& budget);

// Road `road`'s wave table with the wave strings `waves`, as the level
// table gives it to the game's expansion.
levelrecord::THE_WAVES roadWaves(const RoadFacts& road, std::vector<std::string> waves = {});

// One spawn-list entry: a unit type, the ticks between its spawns and how
// many it spawns.
struct SpawnEntry {
    int type = 0;
    int interval = 0;
    int count = 0;
};
// The entries wave string `stringIndex` (from 0) of `road` gives, as the
// game's expansion of the whole road gives them; none for a malformed one.
std::vector<SpawnEntry> expandString(const RoadFacts& road, int stringIndex, const std::string& text);

// A wave string's difficulty without its bosses: the hit points of its
// units times the map's health factor of their type, weighed by how fast
// they drive (a faster unit spends less time in reach of the towers, and
// the game gives fewer of them).
struct StringWeight {
    double difficulty = 0.0;
    int units = 0;
    int bosses = 0;
    int heaviestTier = -1;  // place of its heaviest type on the ladder below
};
StringWeight weighString(const MapFacts& facts, int road, int stringIndex, const std::string& text);

// The ground types from lightest to heaviest, and the air types.
inline constexpr std::array<int, 16> kGroundLadder{1, 2, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23, 8, 24, 9, 10};
inline constexpr std::array<int, 5> kAirLadder{11, 12, 13, 14, 15};

}  // namespace mapauthoring
