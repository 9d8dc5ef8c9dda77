#include "content/FadeCovers.h"
#include "content/FlowScenes.h"
#include "content/MenuArt.h"
#include "content/PlayerDataTemplate.h"
#include "scenes/LoadScene.h"

namespace content {

void buildLoadScene(eng::Runtime& rt) {
    art::mainCamera(rt);
    const auto pictures = art::collection("loading", {"loading_bg"}, art::kBackgroundSize);
    art::background(rt, pictures, "loading_bg");
    // Until the load begins the progress label shows nothing.
    art::label(rt, "labelProgress", nullptr, {0.0f, -7.0f, 0.0f}, "");
    art::label(rt, "labelInfo", nullptr, {0.0f, 1.0f, 0.0f}, "");

    auto& loader = rt.createNode("LoadScene").addComponent<LoadScene>();
    // Made without a message when the load begins, so it must be the
    // fade-in cover: it reveals the screen.
    loader.FadeCameraPrefab = fadeInCoverTemplate();
    loader.DataManagerPrefab = playerDataTemplate();
    loader.MinimumTimeLeftLoading = 3.0f;
}

}  // namespace content
