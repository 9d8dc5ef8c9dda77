/*
 * Draws the review picture of one map in layers, where later ones cover earlier ones: ground,
 * frame, ground roads, air road, map number. Positions are design pixels with y down and (0, 0) at
 * the frame's top left, and every pixel goes through one method that adds the margin, turns the
 * rows over and drops what falls outside the image. Road samples come in a space twice as large
 * with y up, so they are halved and turned over before drawing. The sheet builder works on
 * finished pictures, shrinking them by averaging and placing them row by row from the top.
 */
#include "levels/authoring/ReviewArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "battle/RoadSpline.h"

namespace mapauthoring {

namespace {

constexpr eng::Color32 kOutside{40, 40, 46, 255};
constexpr eng::Color32 kBuildable{70, 150, 70, 255};
constexpr eng::Color32 kCorridor{176, 150, 108, 255};
constexpr eng::Color32 kFrame{240, 240, 240, 255};
constexpr eng::Color32 kAir{120, 220, 255, 255};
constexpr std::array<eng::Color32, 5> kRoadColour{{
    {120, 220, 255, 255}, {200, 30, 30, 255}, {30, 60, 210, 255}, {150, 30, 170, 255}, {230, 120, 0, 255}}};
constexpr eng::Color32 kPoint{20, 20, 20, 255};

// Digits 0 to 9, five columns by seven rows, top row first.
constexpr std::array<std::array<const char*, 7>, 10> kDigits{{
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"},
    {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "},
    {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "},
    {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
    {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "},
    {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "},
    {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "},
    {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "},
}};

// A canvas in design pixels (y down) over the frame and its margin.
struct Canvas {
    eng::Image image;
    int w = 0, h = 0;
    // With a margin of 80 on each side the image is 1184 by 928. The size members are read from
    // the image, so it has to be declared before them.
    Canvas() : image(1024 + 2 * kReviewMargin, 768 + 2 * kReviewMargin, kOutside), w(image.width), h(image.height) {}
    void put(int x, int y, eng::Color32 c) {
        const int px = x + kReviewMargin, py = y + kReviewMargin;
        if (px < 0 || py < 0 || px >= w || py >= h) return;
        // The image stores its bottom row first. Design (0, 0) becomes column 80 and row 928 - 1 -
        // 80 = 847.
        image.at(px, h - 1 - py) = c;
    }
    void dot(int x, int y, int r, eng::Color32 c) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r) put(x + dx, y + dy, c);
    }
    // A line from a to b, every `dash` pixels drawn and then skipped when dashed.
    void line(double ax, double ay, double bx, double by, eng::Color32 c, int dash, double& run) {
        const double len = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
        // Steps are at most half a pixel long, so rounding leaves no gaps. The minimum of one
        // keeps the division below valid when both ends coincide.
        const int steps = std::max(1, static_cast<int>(std::ceil(len * 2.0)));
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            // The caller's running length carries the dash pattern across the many short pieces of
            // a lane. With a dash of 8, lengths from 0 to 8 are drawn, 8 to 16 skipped, and so on.
            const double along = run + t * len;
            if (dash > 0 && static_cast<int>(along / dash) % 2 == 1) continue;
            put(static_cast<int>(std::lround(ax + t * (bx - ax))), static_cast<int>(std::lround(ay + t * (by - ay))), c);
        }
        run += len;
    }
    void text(const std::string& s, int x, int y, int scale, eng::Color32 c) {
        for (char ch : s) {
            if (ch >= '0' && ch <= '9') {
                const auto& g = kDigits[static_cast<std::size_t>(ch - '0')];
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g[static_cast<std::size_t>(row)][col] == '#')
                            for (int sy = 0; sy < scale; ++sy)
                                for (int sx = 0; sx < scale; ++sx) put(x + col * scale + sx, y + row * scale + sy, c);
            }
            // Five columns and a blank one: 12 pixels at scale 2. A character that is not a digit
            // draws nothing but still takes its cell.
            x += 6 * scale;
        }
    }
};

}  // namespace

eng::Image drawReview(const MapView& view, const eng::Image& ground, int mapNumber) {
    Canvas c;
    // The map: buildable ground and road corridors.
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            // Ground rows run bottom-up, hence 767 - y. Pixels the ground picture does not cover
            // count as corridor.
            const bool buildable = ground.contains(x, 767 - y) && ground.at(x, 767 - y).a != 0;
            c.put(x, y, buildable ? kBuildable : kCorridor);
        }
    // The frame.
    for (int x = -1; x <= 1024; ++x) {
        c.put(x, -1, kFrame);
        c.put(x, 768, kFrame);
    }
    for (int y = -1; y <= 768; ++y) {
        c.put(-1, y, kFrame);
        c.put(1024, y, kFrame);
    }
    // Ground roads first, the air road over them.
    const int roads = std::min(view.constants.CountPathLevel, 5);
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < roads; ++r) {
            // The first pass leaves out road 0, the second leaves out all the others.
            if ((r == 0) != (pass == 1)) continue;
            const eng::Color32 colour = r == 0 ? kAir : kRoadColour[static_cast<std::size_t>(r)];
            for (const std::vector<int>& lane : view.lanes[static_cast<std::size_t>(r)]) {
                // A lane is a flat list of x, y pairs, so fewer than four numbers make no line.
                if (lane.size() < 4) continue;
                const std::vector<eng::Vec2> dense = levelrecord::sampleLane(lane, 50);
                // Reset for each lane, so its first dash starts at the entry.
                double run = 0.0;
                for (std::size_t i = 0; i + 1 < dense.size(); ++i)
                    c.line(dense[i].x / 2.0, (1536.0 - dense[i].y) / 2.0, dense[i + 1].x / 2.0, (1536.0 - dense[i + 1].y) / 2.0,
                           colour, r == 0 ? 8 : 0, run);
                for (std::size_t i = 0; i + 1 < lane.size(); i += 2) c.dot(lane[i], lane[i + 1], 1, kPoint);
                // The entry.
                c.dot(lane[0], lane[1], 4, colour);
            }
            const auto& first = view.lanes[static_cast<std::size_t>(r)][0];
            if (first.size() >= 2) c.text(std::to_string(r), first[0] + 8, first[1] + 8, 2, colour);
        }
    }
    // At scale 6 a digit is 42 pixels tall and two digits are 66 wide, so the number stays inside
    // the 80 pixel margin.
    c.text(std::to_string(mapNumber), -kReviewMargin + 8, -kReviewMargin + 8, 6, kFrame);
    return c.image;
}

eng::Image drawSheet(std::span<const eng::Image> reviews, int columns) {
    if (reviews.empty() || columns < 1) return {};
    // The first picture sets the tile size for all: 1184 by 928 gives tiles of 296 by 232.
    const int tw = reviews[0].width / 4, th = reviews[0].height / 4, gap = 6;
    // Rounds up, so a part-filled last row gets its space: 21 pictures in 5 columns give 25 / 5 =
    // 5 rows.
    const int rows = (static_cast<int>(reviews.size()) + columns - 1) / columns;
    eng::Image sheet(columns * tw + (columns + 1) * gap, rows * th + (rows + 1) * gap, {20, 20, 24, 255});
    for (std::size_t n = 0; n < reviews.size(); ++n) {
        const eng::Image& src = reviews[n];
        const int col = static_cast<int>(n) % columns, row = static_cast<int>(n) / columns;
        const int ox = gap + col * (tw + gap);
        const int oy = sheet.height - (gap + row * (th + gap)) - th;  // rows from the top
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                unsigned sum[4] = {0, 0, 0, 0};
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        const int px = x * 4 + sx, py = y * 4 + sy;
                        // A picture smaller than the first is filled out with opaque black; a
                        // larger one is cut off.
                        const eng::Color32 p = src.contains(px, py) ? src.at(px, py) : eng::Color32{0, 0, 0, 255};
                        sum[0] += p.r;
                        sum[1] += p.g;
                        sum[2] += p.b;
                        sum[3] += p.a;
                    }
                sheet.at(ox + x, oy + y) = {static_cast<std::uint8_t>(sum[0] / 16), static_cast<std::uint8_t>(sum[1] / 16),
                                            static_cast<std::uint8_t>(sum[2] / 16), static_cast<std::uint8_t>(sum[3] / 16)};
            }
    }
    return sheet;
}

}  // namespace mapauthoring
