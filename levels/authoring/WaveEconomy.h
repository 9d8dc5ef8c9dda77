#pragma once
// A map's economy wave by wave, from its wave strings alone: what each wave
// brings (units, and their hit points as a battle of the chosen difficulty
// gives them), what killing all of it pays, and how many hit points the
// wave asks for each dollar earned before it, which is what the towers
// that meet it were bought with. The expansion, the hit points and the kill
// money are the game's own (battle/WaveExpansion.h, battle/UnitEnemyTable.h).
//
// Every unit is counted as killed. Soldiers let out of wrecks are left out
// of the money: how many climb out is drawn at random (none when a mortar
// made the wreck); each wave's most are given apart.

#include <array>
#include <string>
#include <vector>

#include "levels/MapFacts.h"

namespace mapauthoring {

struct WaveEconomy {
    int wave = 0;             // from 1
    int ground = 0;           // ground units but bosses
    int air = 0;
    int bosses = 0;
    double hitPoints = 0.0;   // of all its units, as the battle scales them
    int killMoney = 0;        // for killing all its units
    int earnedBefore = 0;     // start money and the kill money of every wave before
    int wreckSoldiers = 0;    // the most soldiers its wrecks can let out, 1 $ each
    double hpPerDollar() const { return earnedBefore > 0 ? hitPoints / earnedBefore : 0.0; }
};

struct MapEconomy {
    int map = 0;
    float difficulty = 0.0f;  // the difficulty value: 0.4, 0.7 or 0.9
    int startMoney = 0;
    std::vector<WaveEconomy> waves;
    std::string error;        // a wave string that does not expand
    // The wave with the most hit points per dollar earned before it; with
    // `lastWave` false, of the waves before the last (whose bosses the
    // design asks for).
    const WaveEconomy* hardest(bool lastWave = true) const;
};

// The economy of a map with these wave strings (waves[road]), its start
// money and the difficulty value.
MapEconomy economyOf(const MapFacts& facts, const std::array<std::vector<std::string>, 5>& waves, int startMoney,
                     float difficulty);

// The map's table: a row a wave, then its hardest wave. `difficultyName`
// ("Hard") and `source` (where the strings came from) go into its heading.
std::string formatEconomy(const MapEconomy& economy, const std::string& difficultyName, const std::string& source);

// One row a map: its hardest wave, that wave's hit points, the money
// earned before it and its hit points per dollar, then the same of the
// hardest wave before the last.
std::string formatHardestWaves(const std::vector<MapEconomy>& maps, const std::string& difficultyName);

}  // namespace mapauthoring
