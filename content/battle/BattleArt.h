#pragma once
// Placeholder art of the battle: the sprite collections and animation clips
// the battle's code asks for by name. Each sprite is only a name and a size
// in world units; the window backend draws a placeholder from the name.

#include "platform/sprites.h"

namespace content::battleart {

// Unit bodies (every unit type's frame, its "_ICE" look, air shadows, the
// black and blood decals) and the clips of the animated types.
const eng::SpriteCollectionRef& units();
const eng::AnimationLibraryRef& unitClips();

// Splashes, blood decals, road arrows and cursors, and the splash clips.
const eng::SpriteCollectionRef& effects();
const eng::AnimationLibraryRef& effectClips();

// The HUD: buttons, icons, panels, bars.
const eng::SpriteCollectionRef& hud();
const eng::AnimationLibraryRef& hudClips();

// The map's ground and its buildable-ground overlay.
const eng::SpriteCollectionRef& map();

}  // namespace content::battleart
