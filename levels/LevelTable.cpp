/*
 * Moves one map's content into the level record. InitLevelData has the table rebuild its arrays,
 * copies the constants, money factors and ground grid, hands over the health factors, tower flags
 * and wave tables, and ends with the wave expansion. The service identifiers take a longer way:
 * setServiceIds reads them from the build settings into LevelConstants, and InitLevelData passes
 * them on.
 */
#include "levels/LevelTable.h"

#include <algorithm>
#include "playerdata/GameSettings.h"

void LevelTable::InitLevelData(LevelData& levelData) {
    const LevelConstants c = constants();

    // Must come before the arrays are read below: a battle changes the shared ones, so a restart
    // needs them built anew.
    InitData();

    // Money factors go into the record's own array, which stays the same
    // object. A record whose unit table was never filled gets its array now.
    if (levelData.MONEY_UNIT_COEFFICIENT.size() < static_cast<std::size_t>(LevelData::MAX_COUNT_UNITS)) {
        levelData.log().warning("LevelData: money factors were not initialised before the level loaded");
        levelData.MONEY_UNIT_COEFFICIENT.resize(LevelData::MAX_COUNT_UNITS, 1.0f);
    }
    // The shorter side sets the limit: with 20 factors in the table, entries 0 to 19 are written
    // and later ones keep their value.
    for (std::size_t i = 0; i < static_cast<std::size_t>(LevelData::MAX_COUNT_UNITS) && i < MONEY_UNIT_COEFFICIENT.size(); ++i)
        levelData.MONEY_UNIT_COEFFICIENT[i] = MONEY_UNIT_COEFFICIENT[i];

    levelData.gameGlobalTimeMax = c.gameGlobalTimeMax;
    levelData.StartCash = c.StartCash;
    levelData.Health = c.Health;
    levelData.Achievement_ID_EASY = c.Achievement_ID_EASY;
    levelData.Achievement_ID_MEDIUM = c.Achievement_ID_MEDIUM;
    levelData.Achievement_ID_HARD = c.Achievement_ID_HARD;
    levelData.Leaderboards_ID_EASY = c.Leaderboards_ID_EASY;
    levelData.Leaderboards_ID_MEDIUM = c.Leaderboards_ID_MEDIUM;
    levelData.Leaderboards_ID_HARD = c.Leaderboards_ID_HARD;
    levelData.MapName = c.MapName;
    levelData.CountPathLevel = c.CountPathLevel;

    levelData.PathMap.assign(static_cast<std::size_t>(std::max(c.CountPathLevel, 0)), {});

    if (bytesGrid.empty())
        levelData.log().warning("LevelData: map \"" + std::string(c.MapName) +
                                "\" has no buildable-ground grid; no ground is buildable");
    levelData.bytesGrid.assign(bytesGrid.begin(), bytesGrid.end());

    // A road is sampled when its first lane has points.
    for (int r = 0; r < MAX_ROADS; ++r) {
        const auto lanes = lanesOfRoad(r);
        // Lane 1 decides for the whole road, so points in lanes 2 to 4 alone are ignored.
        if (!lanes[0] || lanes[0]->empty()) continue;
        levelData.fillPath(r, *lanes[0], *lanes[1], *lanes[2], *lanes[3]);
    }

    levelData.DIFFICULTY_UNIT_HEALTH_COEFFICIENT = DIFFICULTY_UNIT_HEALTH_COEFFICIENT;
    levelData.IsTowers = IsTowers;
    levelData.arrayWaves = arrayWaves;

    levelData.countWaves = c.countWaves;
    levelData.mountNumberPrefab = c.mountNumberPrefab;

    levelData.SetTheWavesPath(THE_WAVES_PATH);

    levelData.InitPathPoints(arrayWaves);
}

void setServiceIds(LevelConstants& c, int mapNumber) {
    // Map numbers start at 1 and the settings arrays at 0, so map 21 reads entry 20. A number out
    // of range leaves the identifiers as they were.
    if (mapNumber < 1 || mapNumber > settings::kLevelCount) return;
    const settings::GameSettings& s = settings::game();
    const auto i = static_cast<std::size_t>(mapNumber - 1);
    c.Achievement_ID_EASY = s.achievementEasy[i];
    c.Achievement_ID_MEDIUM = s.achievementMedium[i];
    c.Achievement_ID_HARD = s.achievementHard[i];
    c.Leaderboards_ID_EASY = s.leaderboardEasy[i];
    c.Leaderboards_ID_MEDIUM = s.leaderboardMedium[i];
    c.Leaderboards_ID_HARD = s.leaderboardHard[i];
}
