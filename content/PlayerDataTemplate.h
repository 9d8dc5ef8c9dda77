#pragma once
// The player-data object's template: one object named and tagged
// "DataManager" carrying the DataManager component. Every scene controller
// that needs the player data holds it as its player-data template and
// creates the object from it when none exists yet.

#include "platform/runtime.h"

namespace content {

const eng::Template& playerDataTemplate();

}  // namespace content
