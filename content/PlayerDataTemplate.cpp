/*
 * Supplies one shared template for the player-data node; its function captures no runtime and
 * builds in the one it is handed, so the same static can serve every scene.
 */
#include "content/PlayerDataTemplate.h"

#include "playerdata/DataManager.h"

namespace content {

const eng::Template& playerDataTemplate() {
    static const eng::Template tpl{"DataManager", [](eng::Runtime& rt) -> eng::Node& {
                                       eng::Node& node = rt.createNode("DataManager");
                                       node.setTag(std::string(DataManager::kTag));
                                       node.addComponent<DataManager>();
                                       return node;
                                   }};
    return tpl;
}

}  // namespace content
