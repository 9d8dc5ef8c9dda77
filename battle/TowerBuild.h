#pragma once
// Putting a tower on the map: the placement test with the reason it gives,
// and the build as the drag-to-build does it, also callable for a tower
// "dropped" at a map point (the battle runner's build script does that).
//
// The controller's drag (gameEngine::updateBuildTower) and its placement
// test (gameEngine::checkSetTowerOnMap) are built on these.

#include "platform/math.h"
#include "platform/ref.h"

class gameEngine;
class Tower;

namespace towerbuild {

enum class Verdict {
    Accepted,
    NotReady,           // no tower, or one not initialised
    OverlapsTower,      // its base touches another tower's
    UnderHud,           // the pointer is over the HUD
    CentreOutsideGrid,  // the centre's cell lies beyond the grid
    CentreUnbuildable,  // the centre's cell is not buildable ground
    RingOffMap,         // its base reaches past the map's edge
    RingOutsideGrid,    // a point of its base lies beyond the grid
    RingUnbuildable,    // part of its base is not buildable ground
    NoFreeSlot,         // all 100 tower slots are taken
    // Refusals of the build buttons, before any tower is made.
    LockedOnMap,
    NotEnoughMoney,
    UnknownType,
};

// A short English phrase for a verdict ("accepted", "overlaps a tower", ...).
const char* describe(Verdict verdict);

// The placement test of `tower` at its centreFloat, with the pointer at
// `pointer` (screen pixels) for the HUD test. Colours the tower's rings as
// it goes: the error colour on a refusal, the success colour when accepted,
// no change when a point lies beyond the grid.
Verdict placementTest(gameEngine& engine, Tower* tower, eng::Vec2 pointer);

// Whether the pointer at `pointer` (screen pixels) lies over a HUD area,
// where no tower may be dropped.
bool underHud(gameEngine& engine, eng::Vec2 pointer);

// The first held frame of a drag: a new tower of the armed type
// (selectNumberTower) at `world`, initialised and selected; the grid
// overlay shows. Null when the type has no template.
Tower* startDrag(gameEngine& engine, eng::Vec3 world);

// The release of a drag: tests the dragged tower once more and either
// builds and charges it or destroys it, then disarms the build.
Verdict release(gameEngine& engine, eng::Vec2 pointer);

struct Outcome {
    Verdict verdict = Verdict::UnknownType;
    eng::Ref<Tower> tower;  // the new tower when accepted
    int price = 0;          // what it cost
};

// A tower of `towerType` pressed on its build button, dragged to `mapPoint`
// (points) and released there, the pointer over that point as the main
// camera shows it. The build button's own refusals (locked type, not enough
// money) come first.
Outcome buildAt(gameEngine& engine, int towerType, eng::Vec2 mapPoint);

}  // namespace towerbuild
