#pragma once
// Small pieces every menu controller shares: handing a scene change to a
// fade cover, and fitting the background picture to the view.

#include <string_view>

#include "platform/runtime.h"
#include "platform/sprites.h"

namespace scenes {

// A scene change by fade, as every leaving controller does it: a new cover
// from `coverTemplate` (its set-up runs at once, so it is transparent and in
// place), then "startFade" with the next scene's name. The cover loads the
// scene once it is opaque. A template that is missing, or whose cover does
// not answer "startFade", is a content fault: it is logged and the scene is
// loaded directly, so the player is never left on a dead screen.
void StartFade(eng::Runtime& rt, const eng::Template& coverTemplate, std::string_view sceneName);

// Scales the sprite of the object "BG" to (s * a / 1.5, s, s), with s the
// main camera's orthographic size and a its aspect: a background drawn
// 3 by 2 units at scale 1 then fills the view. Returns the sprite, or null
// when there is none; without a main camera the sprite is left as it is.
eng::Sprite* FitBackground(eng::Runtime& rt);

}  // namespace scenes
