/*
 * Pairs each scene name outside the battle with its builder function, passed uncalled, so no
 * objects are made here.
 */
#include "content/FlowScenes.h"

#include <string>

#include "scenes/SceneNames.h"

namespace content {

void registerFlowScenes(eng::Runtime& rt) {
    rt.registerScene(kSplashScene, buildSplashScene);
    // From here the names come from scenes/SceneNames.h, not FlowScenes.h.
    rt.registerScene(std::string(scenes::kMenuScene), buildMenuScene);
    rt.registerScene(std::string(scenes::kLevelScene), buildLevelScene);
    rt.registerScene(std::string(scenes::kAdvertScene), buildAdvertScene);
    rt.registerScene(std::string(scenes::kLoadScene), buildLoadScene);
}

}  // namespace content
