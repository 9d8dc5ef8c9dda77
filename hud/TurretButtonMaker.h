#pragma once
// Lets towers give their turrets the game's sprite button (see
// battle/TurretButton.h). The game's content registers it when the game
// starts; a test that wants turret taps registers it too.

namespace hud {

void registerTurretButton();

}  // namespace hud
