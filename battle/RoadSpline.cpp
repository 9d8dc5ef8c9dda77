/*
 * Turns a lane's design coordinates into a dense curve through its control points. sampleLane
 * converts the pairs, sizes the output and has genCatmullRomSplines fill it. The blending weights
 * depend only on the step within a span, so one table serves all spans, and control points are
 * copied instead of computed, which keeps them exact.
 */
#include "battle/RoadSpline.h"

#include <cstddef>

namespace levelrecord {

// Doubles both coordinates and flips y, so design y = 0 is the top edge: (100, 200) becomes (200,
// kMapHeightPoints - 400).
eng::Vec2 designToPoints(int x, int y) {
    return {static_cast<float>(2 * x), static_cast<float>(kMapHeightPoints - 2 * y)};
}

namespace {

struct Weights {
    float w0, w1, w2, w3;
};

// One span point from up to four weighted control points; a weight pair
// that falls on a duplicated end point is added before it multiplies.
float spanValue(const Weights& w, float p0, float p1, float p2, float p3, bool firstSpan, bool lastSpan) {
    if (firstSpan && lastSpan) return (w.w0 + w.w1) * p1 + (w.w2 + w.w3) * p2;
    if (firstSpan) return (w.w0 + w.w1) * p1 + w.w2 * p2 + w.w3 * p3;
    if (lastSpan) return w.w0 * p0 + w.w1 * p1 + (w.w2 + w.w3) * p2;
    return w.w0 * p0 + w.w1 * p1 + w.w2 * p2 + w.w3 * p3;
}

}  // namespace

bool genCatmullRomSplines(std::span<const eng::Vec2> points, int num, int segments, std::span<eng::Vec2> vertices) {
    if (num < 1 || segments < 1 || static_cast<std::size_t>(num) > points.size()) return false;
    // Each span adds `segments` points and the last control point closes the curve. Both size
    // checks come before any write, so a false return leaves `vertices` untouched.
    const std::size_t count = static_cast<std::size_t>(num - 1) * static_cast<std::size_t>(segments) + 1;
    if (vertices.size() < count) return false;

    // The parameter is accumulated step by step, as the weights always were.
    std::vector<Weights> weights(static_cast<std::size_t>(segments));
    const float step = 1.0f / static_cast<float>(segments);
    float t = 0.0f;
    for (int s = 0; s < segments; ++s) {
        const float t2 = t * t;
        const float t3 = t2 * t;
        // The four weights sum to 1: at t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
        weights[s].w0 = (2.0f * t2 - t3 - t) / 2.0f;
        weights[s].w1 = (3.0f * t3 - 5.0f * t2 + 2.0f) / 2.0f;
        weights[s].w2 = (t + 4.0f * t2 - 3.0f * t3) / 2.0f;
        weights[s].w3 = (t3 - t2) / 2.0f;
        t = t + step;
    }

    vertices[0] = points[0];
    for (int i = 0; i + 1 < num; ++i) {
        // The end spans lack an outer neighbour, so the index is held at the first or last point.
        const eng::Vec2 p0 = points[i > 0 ? i - 1 : 0];
        const eng::Vec2 p1 = points[i];
        const eng::Vec2 p2 = points[i + 1];
        const eng::Vec2 p3 = points[i + 2 < num ? i + 2 : num - 1];
        const bool firstSpan = i == 0;
        const bool lastSpan = i == num - 2;
        const std::size_t base = static_cast<std::size_t>(i) * static_cast<std::size_t>(segments);
        if (i >= 1) vertices[base] = p1;
        for (int s = 1; s < segments; ++s) {
            const Weights& w = weights[s];
            vertices[base + s] = {spanValue(w, p0.x, p1.x, p2.x, p3.x, firstSpan, lastSpan),
                                  spanValue(w, p0.y, p1.y, p2.y, p3.y, firstSpan, lastSpan)};
        }
    }
    vertices[count - 1] = points[num - 1];
    return true;
}

std::vector<eng::Vec2> sampleLane(std::span<const int> designPairs, int segments) {
    const std::size_t n = designPairs.size() / 2;
    if (n == 0 || segments < 1) return {};
    std::vector<eng::Vec2> points(n);
    for (std::size_t p = 0; p < n; ++p) points[p] = designToPoints(designPairs[2 * p], designPairs[2 * p + 1]);
    // Sized to exactly what the spline call needs, so its result needs no check; a single pair
    // yields one point.
    std::vector<eng::Vec2> vertices((n - 1) * static_cast<std::size_t>(segments) + 1);
    genCatmullRomSplines(points, static_cast<int>(n), segments, vertices);
    return vertices;
}

}  // namespace levelrecord
