#pragma once
// The battle scenes, "GameScene Level 1" to "GameScene Level 21": the
// engine object (controller, level record, the map's level table with its
// buildable-ground grid, explosions), the main camera over the map, the map
// and its grid overlay, and the HUD with its camera.

#include <string>

#include "platform/runtime.h"

namespace content::battle {

inline constexpr int kFirstMap = 1;
inline constexpr int kLastMap = 21;

// "GameScene Level " followed by the map number.
std::string battleSceneName(int map);

// Builds map `map`'s battle scene into the runtime (a scene builder).
void buildBattleScene(eng::Runtime& rt, int map);

// Registers the battle scene of every map whose level table is in the game.
void registerBattleScenes(eng::Runtime& rt);

}  // namespace content::battle
