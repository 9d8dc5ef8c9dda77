#pragma once
// What a saved battle's records may hold: the values the game itself can
// write on the map being played. A record that reads but holds a value
// outside them is refused whole, as one that does not read is; what each
// function answers says which value, or is empty when the record can stand.
//
// Where the limits come from:
//   - counters and timers: the longest the towers and the wave machine set
//     them (the tower table with its upgrade and boost rules, Tower.h; the
//     soldiers that climb out of wrecks, gameEngine.h);
//   - speeds and health: the unit's own table row (its top speed, its full
//     health on the map and difficulty, ground or air) and the rules that
//     keep its health at or below full;
//   - positions: the lane a unit walks (a soldier lands a little beside
//     it), the map a tower stands on;
//   - running totals with no end of their own (money, score, ticks, the
//     player's health that rewarded adverts raise): far beyond any battle,
//     and low enough that the arithmetic the battle does on them stays
//     exact (kMaxTally, kMaxHealthOverFull).

#include <string>

#include "battle/SavedBattle.h"

class LevelData;
class Tower;

namespace savedbattle {

// Money, score and the global tick are added to in small steps (a kill
// pays and scores tens, an advert pays 100, a tick is 1): 2^24 of any of
// them is beyond any battle, and up to it a float, as the win's score and
// time bonus turn them into, still holds every whole number.
inline constexpr int kMaxTally = 1 << 24;

// The player's health may rise above full (each rewarded advert heals 10),
// but stays below 128 times full health: the win multiplies the score by
// health over full, and 127 times a score of kMaxTally still fits an int.
inline constexpr int kMaxHealthOverFull = 127;

// Floats come back rounded to the seven digits a record keeps.
inline constexpr float kRoundingShare = 1e-5f;

// The player record against the map: its roads' spawn lists, its waves and
// full health.
std::string playerRecordProblem(const PlayerRecord& r, const LevelData& level, int countWaves);

// A unit record against the map's lanes and unit table at the difficulty
// value `difficulty`; `scalePoints` turns world units into points.
std::string unitRecordProblem(const UnitRecord& r, const LevelData& level, float difficulty, float scalePoints);

// A tower record before its tower is made: type, stage, timers, the boost
// (from stage 1 only, never beside an upgrade), targeting and place. The
// stage may be above the last one: the restore lowers it.
std::string towerRecordProblem(const TowerRecord& r, float scalePoints);

// The values a tower only knows once its upgrades have been replayed: the
// saved boost values come back when the boost ends; a running boost saved
// the tower's own, and one that has ended no more than the tower has.
std::string builtTowerProblem(const TowerRecord& r, const Tower& built);

}  // namespace savedbattle
