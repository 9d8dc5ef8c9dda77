#pragma once
// The templates of the two fade covers. Controllers that leave their scene
// by fade (the splash, the main menu, the level select and the battle) hold
// the scene-change cover as their FadeCameraPrefab and send the new cover
// "startFade" with the next scene's name; scenes entered by fade carry a
// fade-in cover, and the loading screen makes one when its load begins.

#include "platform/runtime.h"

namespace content {

// Root: FadeCameraLoadScene; child "CoverQuad": the tinted quad.
const eng::Template& sceneChangeCoverTemplate();
// Root: FadeCamera; child "CoverQuad": the tinted quad.
const eng::Template& fadeInCoverTemplate();

}  // namespace content
