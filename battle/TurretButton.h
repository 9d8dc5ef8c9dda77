#pragma once
// The tap button on a tower's turret, seen from the battle.
//
// A tower gives its turret the game's sprite button when it initialises, so
// a tap on the turret reaches the controller as "selectedTowerHandler" with
// the turret's object. The button lives in the HUD, above the battle, so the
// HUD registers how to make one (content does it when the game starts) and
// the tower only asks for it here. Without a registered maker a tower has no
// turret button; the controller's selection still works when called directly.

#include <string>

#include "platform/camera.h"
#include "platform/ref.h"
#include "platform/runtime.h"

namespace turretbutton {

// Adds a button to `turret`: its presses go to `target` as `messageNameEx`
// (with the turret's object as argument), tested through `camera`; it swaps
// no pictures and never changes its size.
using Maker = void (*)(eng::Node& turret, eng::NodeRef target, const std::string& messageNameEx,
                       eng::Ref<eng::Camera> camera);

void setMaker(Maker maker);
Maker maker();

}  // namespace turretbutton
