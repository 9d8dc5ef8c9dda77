/*
 * Hands a scene change to a fade cover and sizes the background picture; both functions work on
 * the runtime passed in and keep no state.
 */
#include "scenes/SceneFlow.h"

#include <string>

#include "platform/camera.h"

namespace scenes {

void StartFade(eng::Runtime& rt, const eng::Template& coverTemplate, std::string_view sceneName) {
    if (!coverTemplate) {
        rt.log().error("scene change to \"" + std::string(sceneName) + "\": no fade cover template; loading it directly");
        rt.loadScene(sceneName);
        return;
    }
    eng::Node& cover = rt.instantiate(coverTemplate, eng::Vec3{0.0f, 0.0f, 0.0f});
    if (!cover.sendMessage("startFade", std::string(sceneName), eng::Send::RequireReceiver)) {
        rt.log().error("scene change to \"" + std::string(sceneName) + "\": the cover \"" + cover.name() +
                       "\" cannot fade; loading it directly");
        // The cover that cannot fade is removed first, so it is not left over while the scene
        // loads.
        rt.destroy(cover);
        rt.loadScene(sceneName);
    }
}

eng::Sprite* FitBackground(eng::Runtime& rt) {
    eng::Node* bgNode = rt.findByName("BG");
    eng::Sprite* bg = bgNode ? bgNode->getComponent<eng::Sprite>() : nullptr;
    const eng::Camera* camera = eng::Camera::main(rt);
    if (!bg || !camera) return bg;
    const float s = camera->orthographicSize();
    const float a = camera->aspect();
    // With s 5 and a 1.6 the view is 16 by 10 units, and scaling 3 by 2 units by 5.33 and 5 gives
    // just that.
    bg->setScale({s * a / 1.5f, s, s});
    return bg;
}

}  // namespace scenes
