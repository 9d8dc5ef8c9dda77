#pragma once
// Registers every scene of the game with the runtime.

#include "platform/runtime.h"

namespace content {

// The scene a run starts in.
inline constexpr const char* kFirstScene = "Boot";

void registerGameContent(eng::Runtime& rt);

}  // namespace content
