#pragma once
// How the level record reaches the player-data object: the one place that
// knows where it lives and which of its fields the record reads.

#include "platform/runtime.h"

class DataManager;

namespace playerdatalink {

// The player-data component on the object tagged "DataManager"; empty when
// there is none.
eng::Ref<DataManager> findDataManager(eng::Runtime& rt);

// Every tower type open on every map; false without a player-data object.
bool isAllOpenLevels(const eng::Ref<DataManager>& dataManager);

}  // namespace playerdatalink
