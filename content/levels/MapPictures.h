#pragma once
// Pictures of a map drawn from its buildable-ground grid, for the window:
// the ground (grass where towers may stand, a sandy road everywhere else,
// with a dark verge between them) and the overlay shown while a tower is
// dragged (green cells where it may go, red where it may not). One pixel per
// grid cell, 1024 by 768 over the 64 by 48 unit map, made once per map.

#include "platform/render.h"

namespace levelassets {

// Null when the map has no grid asset.
eng::TextureRef groundPicture(int level);
eng::TextureRef buildOverlayPicture(int level);
// The map small, for its card in the level select: 128 by 96 pixels, one
// for every 8 by 8 grid cells, the ground coloured as in the battle.
eng::TextureRef cardPicture(int level);

}  // namespace levelassets
