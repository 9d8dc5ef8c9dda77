#pragma once
// The render step's gathering (internal to the runtime; see render.h for
// what it produces).

#include <vector>

#include "platform/render.h"

namespace eng {
class Runtime;
class Component;

namespace detail {
// Lists, per camera, what the cameras among `cameras` see of `renderers`.
void gatherRenderFrame(Runtime& rt, const std::vector<Component*>& renderers, const std::vector<Component*>& cameras,
                       RenderFrame& frame);
// Empties the cameras' lists and the records (not the immediate drawing).
void clearGathered(RenderFrame& frame);
}  // namespace detail
}  // namespace eng
