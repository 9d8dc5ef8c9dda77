#include "content/FlowScenes.h"
#include "content/MenuArt.h"
#include "content/PlayerDataTemplate.h"
#include "playerdata/VornAdsShow.h"

namespace content {

// The advert covers the screen; behind it only a camera and the controller.
void buildAdvertScene(eng::Runtime& rt) {
    art::mainCamera(rt);
    auto& controller = rt.createNode("VornAdsShow").addComponent<VornAdsShow>();
    controller.DataManagerPrefab = playerDataTemplate();
}

}  // namespace content
