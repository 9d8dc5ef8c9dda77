#pragma once
// The battle's HUD: the HUD camera (tag "PanelCamera") with its layout and
// its four audio sources, and every HUD object the controller and the
// layout find by name, as children of the camera so that positive local
// depths are in front of it (shown) and negative ones behind it (hidden).
// The HUD stands far from the map, so the HUD camera's rays never reach the
// map, and it lies on a layer of its own (kHudLayer, battle/BattleHud.h)
// that only the HUD camera shows.

#include "platform/runtime.h"

namespace content::battle {

// Where the HUD camera stands, far beside the 64 by 48 map.
inline constexpr float kHudX = 1000.0f;
// The HUD camera's orthographic size; HUD sizes are authored for it.
inline constexpr float kHudSize = 10.0f;

eng::Node& buildBattleHud(eng::Runtime& rt);

}  // namespace content::battle
