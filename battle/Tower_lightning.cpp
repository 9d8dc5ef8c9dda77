// A lightning bolt drawn on one line: midpoint displacement over 64
// segments in 6 levels, with side branches drawn first on the first bolt
// line while the bolt's level is below the branch limit.

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/Tower.h"
#include "battle/gameEngine_internal.h"
#include "platform/random.h"

namespace {

constexpr int kSegments = 64;
// A spread this large only comes from a damaged range; beyond it the
// random ranges would overflow.
constexpr float kMaxSpread = 100000.0f;

float powerOfTwo(int n) { return std::ldexp(1.0f, n); }

}  // namespace

void Tower::lightningDraw(eng::Vec2 startPoint, eng::Vec2 endPoint, int levelEnclosure, int CountLightning,
                          eng::LineRenderer* lineRender) {
    eng::Random& random = runtime().service<eng::Random>();

    const eng::Vec2 d = endPoint - startPoint;
    const float length = d.magnitude();
    const float sx = d.x / static_cast<float>(kSegments);
    const float sy = d.y / static_cast<float>(kSegments);

    // 1. Fixed for every bolt; long bolts are narrower.
    COUNT_NODES_POINT = 1;
    COUNT_LEVEL_LIGHTNING = 6;
    LENGTH_LIGHTNING = kSegments;
    MAX_LENGTH_LIGHTNING = kSegments;
    MAX_WIDTH_LIGHTNING = length > 50.0f ? 20 : 40;

    // 2. Spread.
    float spread = length * static_cast<float>(MAX_WIDTH_LIGHTNING) / (FireRadius * 0.5f);
    if (!std::isfinite(spread) || spread < 0.0f) spread = 0.0f;
    spread = std::min(spread, kMaxSpread);

    // 3. The end's displacement (every point between is set below, the
    // start stays at 0).
    std::array<int, kSegments + 1> displacement;
    displacement[0] = 0;
    const float w = std::max(spread / powerOfTwo(levelEnclosure), 1.0f);
    displacement[kSegments] =
        random.rangeInt(0, battle::truncToInt(w)) - battle::truncToInt(w * 0.5f);

    // 4. Subdivision: the random spread halves at each level. A level's
    // draws share one range and depend on no displacement: drawn at once.
    std::array<int, kSegments / 2> draws;
    for (int level = 0; level < COUNT_LEVEL_LIGHTNING; ++level) {
        const int n = 1 << level;
        const int range = battle::truncToInt(spread / static_cast<float>(n)) + 1;
        const int half = range / 2;
        const int seg = kSegments / n;
        random.rangeInts(0, range, draws.data(), n);
        for (int j = 0; j < n; ++j) {
            const int a = j * seg;
            const int b = a + seg;
            const int m = a + seg / 2;
            displacement[static_cast<std::size_t>(m)] =
                draws[static_cast<std::size_t>(j)] - half +
                (displacement[static_cast<std::size_t>(a)] + displacement[static_cast<std::size_t>(b)]) / 2;
        }
    }

    // 5. Side branches, drawn before this bolt's own points.
    if (levelEnclosure < CountLightning) {
        const int branches = random.rangeInt(0, COUNT_NODES_POINT) + 1;
        for (int i = 0; i < branches; ++i) {
            const int k = random.rangeInt(0, kSegments - kSegments / 4);
            const float o = static_cast<float>(displacement[static_cast<std::size_t>(k)]);
            const float kf = static_cast<float>(k);
            const eng::Vec2 from{static_cast<float>(battle::truncToInt(startPoint.x + kf * sx - o * sy)),
                                 static_cast<float>(battle::truncToInt(startPoint.y + kf * sy + o * sx))};
            const float w2 = std::max(spread / powerOfTwo(levelEnclosure), 2.0f);
            const float t = static_cast<float>(random.rangeInt(0, battle::truncToInt(w2))) - 0.5f * w2;
            const eng::Vec2 to{static_cast<float>(battle::truncToInt(endPoint.x - t * sy)),
                               static_cast<float>(battle::truncToInt(endPoint.y + t * sx))};
            lightningDraw(from, to, levelEnclosure + 1, CountLightning, lineTrace1.get());
        }
    }

    // 6. The bolt's points; point i + 1 takes displacement i.
    if (!lineRender) return;
    if (lineRender->positionCount() < kSegments + 1) lineRender->setPositionCount(kSegments + 1);
    std::array<eng::Vec3, kSegments + 1> points;
    points[0] = {startPoint.x / scalePoints, startPoint.y / scalePoints, -2.0f};
    for (int i = 0; i < kSegments; ++i) {
        const float step = static_cast<float>(i + 1);
        const float o = static_cast<float>(displacement[static_cast<std::size_t>(i)]);
        points[static_cast<std::size_t>(i) + 1] = {(startPoint.x + step * sx - o * sy) / scalePoints,
                                                   (startPoint.y + step * sy + o * sx) / scalePoints, -4.0f};
    }
    lineRender->setPositions(0, points.data(), kSegments + 1);
}
