#pragma once
// The scenes around the battle: the splash, the main menu, the level select,
// the interstitial-advert scene and the loading screen. Each builder makes
// the objects, names, tags, buttons and messages its controller expects.

#include "platform/runtime.h"

namespace content {

// The first scene of a run (no code refers to it by name).
inline constexpr const char* kSplashScene = "Splash";

void buildSplashScene(eng::Runtime& rt);
void buildMenuScene(eng::Runtime& rt);
void buildLevelScene(eng::Runtime& rt);
void buildAdvertScene(eng::Runtime& rt);
void buildLoadScene(eng::Runtime& rt);

// Registers all of them under their scene names.
void registerFlowScenes(eng::Runtime& rt);

}  // namespace content
