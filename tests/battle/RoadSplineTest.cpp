// Lane sampling: design pixels to points, and the Catmull-Rom polylines.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/RoadSpline.h"

using namespace levelrecord;
using eng::Vec2;

TEST(RoadSpline, DesignPixelsToPoints) {
    struct Case {
        int x, y;
        Vec2 want;
    };
    const Case cases[] = {
        {0, 768, {0.0f, 0.0f}},
        {1024, 0, {2048.0f, 1536.0f}},
        {231, -50, {462.0f, 1636.0f}},  // off the top edge
        {164, 810, {328.0f, -84.0f}},   // off the bottom edge
        {-71, 830, {-142.0f, -124.0f}},
    };
    for (const Case& c : cases) EXPECT_EQ(designToPoints(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(RoadSpline, EveryInputPointAtEveryFiftiethIndex) {
    const std::vector<std::vector<int>> lanes = {
        {10, 20, 300, 40, 500, 700},                                 // 3 points
        {231, -50, 231, 8, 232, 44, 240, 109, 257, 174, 299, 228},   // 6 points
        {0, 0, 1024, 768},                                           // 2 points
        {5, 5, 5, 5, 90, 12, 1000, 760, -60, 830, 333, 1},           // a repeated point
    };
    for (const auto& lane : lanes) {
        const std::size_t n = lane.size() / 2;
        const std::vector<Vec2> line = sampleLane(lane, 50);
        ASSERT_EQ(line.size(), 50 * (n - 1) + 1);
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_EQ(line[50 * k], designToPoints(lane[2 * k], lane[2 * k + 1])) << "point " << k;
        for (const Vec2& p : line) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    EXPECT_EQ(sampleLane(std::vector<int>{1, 2, 3, 4, 5, 6}, 50).size(), 101u);
}

// The same spline in double precision, at the parameters the sampler uses
// (accumulated in single precision), for the points between the knots.
static Vec2 reference(const std::vector<Vec2>& p, int i, float t) {
    const int n = static_cast<int>(p.size());
    auto at = [&](int k) { return p[k < 0 ? 0 : (k >= n ? n - 1 : k)]; };
    const double T = t, T2 = T * T, T3 = T2 * T;
    const double w[4] = {(2 * T2 - T3 - T) / 2, (3 * T3 - 5 * T2 + 2) / 2, (T + 4 * T2 - 3 * T3) / 2, (T3 - T2) / 2};
    double x = 0, y = 0;
    for (int c = 0; c < 4; ++c) {
        x += w[c] * at(i - 1 + c).x;
        y += w[c] * at(i - 1 + c).y;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

TEST(RoadSpline, InterpolatesACatmullRomCurveWithDuplicatedEnds) {
    const std::vector<Vec2> pts = {{0, 0}, {100, 300}, {400, 200}, {600, 900}, {800, 850}};
    std::vector<Vec2> out(4 * 50 + 1);
    ASSERT_TRUE(genCatmullRomSplines(pts, 5, 50, out));
    float t = 0.0f;
    for (int s = 0; s < 50; ++s, t = t + 1.0f / 50.0f) {
        for (int i = 0; i < 4; ++i) {
            if (s == 0) continue;  // knots are exact, checked above
            const Vec2 want = reference(pts, i, t);
            const Vec2 got = out[50 * i + s];
            EXPECT_NEAR(got.x, want.x, 1e-3f) << "span " << i << " sample " << s;
            EXPECT_NEAR(got.y, want.y, 1e-3f) << "span " << i << " sample " << s;
        }
    }
    // Evenly spaced points on a line: the inner spans are the line itself.
    const std::vector<Vec2> line = {{0, 0}, {100, 0}, {200, 0}, {300, 0}};
    std::vector<Vec2> l(3 * 50 + 1);
    ASSERT_TRUE(genCatmullRomSplines(line, 4, 50, l));
    EXPECT_NEAR(l[75].x, 150.0f, 1e-3f);
    EXPECT_EQ(l[75].y, 0.0f);
}

TEST(RoadSpline, RefusesArgumentsThatDoNotFit) {
    const std::vector<Vec2> pts = {{0, 0}, {1, 1}, {2, 2}};
    std::vector<Vec2> out(101);
    EXPECT_FALSE(genCatmullRomSplines(pts, 4, 50, out));        // more points than given
    EXPECT_FALSE(genCatmullRomSplines(pts, 3, 0, out));         // no segments
    EXPECT_FALSE(genCatmullRomSplines(pts, 3, 51, out));        // too few vertices
    EXPECT_FALSE(genCatmullRomSplines(pts, 0, 50, out));
    std::vector<Vec2> one(1);
    EXPECT_TRUE(genCatmullRomSplines(pts, 1, 50, one));         // one point: itself
    EXPECT_EQ(one[0], pts[0]);
    EXPECT_TRUE(sampleLane(std::vector<int>{}, 50).empty());
    EXPECT_EQ(sampleLane(std::vector<int>{1, 2, 3, 4, 5}, 50).size(), 51u);  // trailing odd integer ignored
}
