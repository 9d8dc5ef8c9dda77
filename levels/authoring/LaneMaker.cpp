/*
 * Turns a road's centre points into four lanes of whole design pixels. makeLanes first checks the
 * request, then samples the centre through the battle's spline, evens out its steps, shifts it
 * sideways for each distinct lane and picks the wanted number of points from the result. Lanes are
 * built in rising order, because a copied lane takes its points from one already finished.
 * Positions stay in doubles until the last resampling, so rounding happens once.
 */
#include "levels/authoring/LaneMaker.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "battle/RoadSpline.h"

namespace mapauthoring {

namespace {

struct P {
    double x = 0.0, y = 0.0;
};

P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator*(P a, double s) { return {a.x * s, a.y * s}; }
double len(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// The centre line exactly as the battle would sample a lane through these
// points, back in design pixels.
std::vector<P> denseCentre(const std::vector<DesignPoint>& pts) {
    std::vector<int> pairs;
    for (const DesignPoint& p : pts) {
        pairs.push_back(p.x);
        pairs.push_back(p.y);
    }
    std::vector<P> out;
    // The samples come at twice the design scale with y running up, so both axes are halved and y
    // is flipped.
    for (const eng::Vec2 v : levelrecord::sampleLane(pairs, 40))
        out.push_back({static_cast<double>(v.x) / 2.0, (levelrecord::kMapHeightPoints - static_cast<double>(v.y)) / 2.0});
    return out;
}

// `line` resampled at equal steps of about `step` along its length.
std::vector<P> evenSteps(const std::vector<P>& line, double step) {
    // at[i] is the length of the line from its start to point i. The line needs at least two
    // points, as the loop below reads seg + 1.
    std::vector<double> at(line.size(), 0.0);
    for (std::size_t i = 1; i < line.size(); ++i) at[i] = at[i - 1] + len(line[i] - line[i - 1]);
    const double total = at.back();
    // Rounding the number of steps up keeps each at or below `step`: a length of 10 with step 4
    // gives 4 points, 3.33 apart.
    const std::size_t n = std::max<std::size_t>(2, static_cast<std::size_t>(std::ceil(total / step)) + 1);
    std::vector<P> out;
    out.reserve(n);
    std::size_t seg = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double s = total * static_cast<double>(k) / static_cast<double>(n - 1);
        while (seg + 2 < line.size() && at[seg + 1] < s) ++seg;
        // seg only moves forward, since s rises with k, so the whole line is walked once.
        const double span = at[seg + 1] - at[seg];
        // Repeated points make a span of zero; t = 0 then avoids the division.
        const double t = span > 0.0 ? std::clamp((s - at[seg]) / span, 0.0, 1.0) : 0.0;
        out.push_back(line[seg] + (line[seg + 1] - line[seg]) * t);
    }
    return out;
}

// The line beside `centre` at `offset` pixels (positive to the right of
// the direction of travel on the art, whose y runs down). Steps that would
// run backwards where the line bends tighter than the offset are dropped.
std::vector<P> beside(const std::vector<P>& centre, double offset) {
    std::vector<P> out;
    const std::size_t n = centre.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The direction is taken over four samples on either side, which smooths small kinks; near
        // the ends the window is cut short.
        const std::size_t a = i >= 4 ? i - 4 : 0;
        const std::size_t b = std::min(n - 1, i + 4);
        P t = centre[b] - centre[a];
        const double l = len(t);
        // Without a direction there is no normal, so the sample is left out.
        if (l <= 0.0) continue;
        t = t * (1.0 / l);
        // Travel to the right, t = (1, 0), gives (0, 1), which points down the art and so to the
        // traveller's right.
        const P normal{-t.y, t.x};
        const P q = centre[i] + normal * offset;
        if (!out.empty()) {
            const P step = q - out.back();
            // The product is negative or zero when the new point does not advance along the
            // direction of travel.
            if (step.x * t.x + step.y * t.y <= 0.0) continue;
        }
        out.push_back(q);
    }
    return out;
}

// `count` points at equal distances along `line`, first and last included,
// rounded to whole pixels.
std::vector<int> resample(const std::vector<P>& line, int count) {
    // Quarter-pixel steps are fine enough that picking the nearest sample below stands in for
    // interpolating.
    const std::vector<P> even = evenSteps(line, 0.25);
    std::vector<int> out;
    for (int k = 0; k < count; ++k) {
        const double f = count > 1 ? static_cast<double>(k) / static_cast<double>(count - 1) : 0.0;
        // With 101 samples and 5 points this picks 0, 25, 50, 75 and 100.
        const std::size_t i = static_cast<std::size_t>(std::lround(f * static_cast<double>(even.size() - 1)));
        out.push_back(static_cast<int>(std::lround(even[i].x)));
        out.push_back(static_cast<int>(std::lround(even[i].y)));
    }
    return out;
}

}  // namespace

// A lane of fewer than two points has length 0, and an odd integer at the end is ignored.
double laneLength(const std::vector<int>& pairs) {
    double total = 0.0;
    for (std::size_t i = 2; i + 1 < pairs.size(); i += 2)
        total += len(P{static_cast<double>(pairs[i] - pairs[i - 2]), static_cast<double>(pairs[i + 1] - pairs[i - 1])});
    return total;
}

std::optional<RoadLanes> makeLanes(const LaneRequest& request, std::string& error) {
    if (request.centre.size() < 2) {
        error = "a road needs at least two centre points";
        return std::nullopt;
    }
    for (int k = 0; k < 4; ++k) {
        if (request.points[k] < 2) {
            error = "lane " + std::to_string(k + 1) + " needs at least two points";
            return std::nullopt;
        }
        // A lane may copy only an earlier lane that is itself an original, so its points exist
        // when they are copied and no chains arise: {0, 0, 1, 3} fails at lane 3, because lane 2
        // is a copy.
        const int s = request.sameAs[k];
        if (s < 0 || s > k || request.sameAs[s] != s) {
            error = "lane " + std::to_string(k + 1) + " copies a lane that is not one of its own";
            return std::nullopt;
        }
        // The copy takes the points as they are, so a different count or end could not be met.
        if (s != k && (request.points[s] != request.points[k] || request.ends[k] != request.ends[s])) {
            error = "lane " + std::to_string(k + 1) + " copies lane " + std::to_string(s + 1) +
                    " but its points or end differ";
            return std::nullopt;
        }
    }

    const std::vector<P> centre = evenSteps(denseCentre(request.centre), 2.0);
    RoadLanes out;
    for (std::size_t i = 1; i < centre.size(); ++i) out.centreLength += len(centre[i] - centre[i - 1]);

    // Distinct lanes spread evenly across the road, in lane order.
    std::array<double, 4> offset{};
    int distinct = 0;
    for (int k = 0; k < 4; ++k) distinct += request.sameAs[k] == k;
    int slot = 0;
    for (int k = 0; k < 4; ++k) {
        if (request.sameAs[k] != k) continue;
        // A spread of 24 gives four distinct lanes the offsets -12, -4, 4 and 12, and three of
        // them -12, 0 and 12; a single one runs on the centre line.
        offset[k] = distinct > 1 ? -request.spread / 2.0 + request.spread * slot / (distinct - 1) : 0.0;
        ++slot;
    }

    for (int k = 0; k < 4; ++k) {
        if (request.sameAs[k] != k) {
            out.lanes[k] = out.lanes[request.sameAs[k]];
            continue;
        }
        std::vector<P> line = beside(centre, offset[k]);
        if (line.size() < 2) {
            error = "lane " + std::to_string(k + 1) + " folds onto itself: the road bends too tightly";
            return std::nullopt;
        }
        if (const auto& end = request.ends[k]) {
            const P target{static_cast<double>(end->x), static_cast<double>(end->y)};
            // Finds the sample nearest to the forced end; on a tie the earlier one wins.
            std::size_t best = 0;
            for (std::size_t i = 1; i < line.size(); ++i)
                if (len(line[i] - target) < len(line[best] - target)) best = i;
            // Beyond 20 pixels the added last stretch would be a visible detour, so the request is
            // refused.
            if (len(line[best] - target) > 20.0) {
                error = "lane " + std::to_string(k + 1) + " passes " + std::to_string(std::lround(len(line[best] - target))) +
                        " pixels from its forced end " + std::to_string(end->x) + "," + std::to_string(end->y);
                return std::nullopt;
            }
            // Cuts off what lies past the nearest sample and joins the end on, before resampling,
            // so the points are spaced over the shortened lane.
            line.resize(best + 1);
            line.push_back(target);
        }
        out.lanes[k] = resample(line, request.points[k]);
        // Writes the end again as integers, so the last pair is exact whatever the resampling
        // rounded.
        if (const auto& end = request.ends[k]) {
            out.lanes[k][out.lanes[k].size() - 2] = end->x;
            out.lanes[k][out.lanes[k].size() - 1] = end->y;
        }
    }
    return out;
}

}  // namespace mapauthoring
