/*
 * Sets up the splash scene: camera, blank background, then the controller with its cover and
 * player-data templates.
 */
#include "content/FadeCovers.h"
#include "content/FlowScenes.h"
#include "content/MenuArt.h"
#include "content/PlayerDataTemplate.h"
#include "scenes/SplashScene.h"

namespace content {

void buildSplashScene(eng::Runtime& rt) {
    art::mainCamera(rt);
    // Ten times 3 by 2 gives 30 by 20, the full height a camera of size 10 shows.
    const auto pictures = art::collection("splash", {"splash_blank", "Main-hd"}, art::kBackgroundSize * 10.0f);
    art::background(rt, pictures, "splash_blank");

    auto& splash = rt.createNode("SplashScene").addComponent<SplashScene>();
    splash.FadeCameraPrefab = sceneChangeCoverTemplate();
    splash.DataManagerPrefab = playerDataTemplate();
}

}  // namespace content
