#pragma once
// Pictures for reviewing a map: its buildable ground, the unbuildable road
// corridors, every lane of every road in the road's colour with its points,
// the air road dashed, and the map's frame with the margin where roads
// enter and leave. A sheet puts the maps side by side.

#include <span>

#include "levels/authoring/MapCheck.h"
#include "platform/image.h"

namespace mapauthoring {

inline constexpr int kReviewMargin = 80;  // design pixels around the frame

// `ground`: the map's buildable-ground picture (1024 by 768, rows bottom-up).
eng::Image drawReview(const MapView& view, const eng::Image& ground, int mapNumber);

// The pictures reduced to a quarter, `columns` to a row.
eng::Image drawSheet(std::span<const eng::Image> reviews, int columns);

}  // namespace mapauthoring
