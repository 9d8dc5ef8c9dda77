/*
 * Finds the player data by tag and reads one flag from it, turning a missing node, component or
 * reference into empty or false.
 */
#include "battle/PlayerDataLink.h"

#include "playerdata/DataManager.h"

namespace playerdatalink {

eng::Ref<DataManager> findDataManager(eng::Runtime& rt) {
    eng::Node* node = rt.findByTag("DataManager");
    return eng::Ref<DataManager>(node ? node->getComponent<DataManager>() : nullptr);
}

bool isAllOpenLevels(const eng::Ref<DataManager>& dataManager) {
    const DataManager* dm = dataManager.get();
    return dm && dm->isAllOpenLevels;
}

}  // namespace playerdatalink
