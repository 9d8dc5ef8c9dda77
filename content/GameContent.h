#pragma once
// Registers every scene of the game with the runtime.

#include "content/FlowScenes.h"
#include "platform/runtime.h"

namespace content {

// The scene a run starts in: the splash.
inline constexpr const char* kFirstScene = kSplashScene;

void registerGameContent(eng::Runtime& rt);

}  // namespace content
