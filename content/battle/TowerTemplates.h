#pragma once
// The towers' templates: the six towers (the battle controller's
// TowerPrefab, in type order 101 to 106), the five tower bases a map picks
// from (mountNumberPrefab), the range ring, and the rocket and mortar shell
// the towers fire, with the placeholder sprites, clips and sounds they use.
//
// Every tower template holds, as the tower expects of it: its turret as an
// animated sprite with a box collider, directly under the tower's root
// (after its spark sprites: 2 for the machine gun, 5 for the lightning
// tower); a text mesh for the "%" label; one sound source (two for the
// machine gun); the nitrogen tower's spray and the flamethrower's flame and
// smoke; the machine gun's three lines (two 2-point tracers after an unused
// one) and the lightning tower's seven (six 65-point bolt lines after an
// unused one). Each base carries its sprite and six particle effects.

#include <array>
#include <vector>

#include "platform/runtime.h"
#include "platform/sprites.h"

class gameEngine;

namespace content::battle {

// The tower templates in type order 101 to 106.
const std::array<eng::Template, 6>& towerTemplates();
// The tower-base templates, index 0 to 4 (a map's mountNumberPrefab).
const std::vector<eng::Template>& towerBaseTemplates();
// A tower's range ring: one line drawn in its own space.
const eng::Template& towerRingTemplate();
// The projectiles: the rocket launcher's rocket and the mortar's shell.
const eng::Template& rocketTemplate();
const eng::Template& mortarShellTemplate();

// The sprites and clips all of the above show.
const eng::SpriteCollectionRef& towerSprites();
const eng::AnimationLibraryRef& towerAnimations();

// Gives a battle controller its tower and ring templates.
void setTowerTemplates(gameEngine& engine);

}  // namespace content::battle
