/*
 * Holds one maker pointer for the program; a later setMaker replaces it.
 */
#include "battle/TurretButton.h"

namespace turretbutton {

namespace {
Maker registered = nullptr;
}  // namespace

void setMaker(Maker maker) { registered = maker; }
Maker maker() { return registered; }

}  // namespace turretbutton
