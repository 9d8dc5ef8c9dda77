/*
 * Stands in for the game's pictures: it works out from a sprite's name what to show, then paints
 * that at the size asked for. classify lower-cases the name and runs it through ordered tests,
 * filling an ArtStyle with a kind, colours, frame, level and label; paint turns that style into an
 * Image by layering shapes on a Canvas. Nothing changes between calls, so the same name and size
 * give the same picture. The painters treat row 0 as the bottom, with guns and vehicles pointing
 * to larger y. paint draws no text: the label and its box stay in the style.
 */
#include "platform/desktop/placeholder_art.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <vector>

namespace eng::desktop {

namespace {

// Names --------------------------------------------------------------------

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is defined only for unsigned char values (and EOF), so a byte of 128 or more must
    // pass through unsigned char first; as a negative char it would be undefined behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool has(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }
// rfind with position 0 can only match at the very start, so it does not scan the rest of the name
// as find would.
bool startsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }
bool endsWith(const std::string& s, std::string_view p) {
    // The size test comes first because the subtraction is unsigned: a suffix longer than the name
    // would wrap to a huge position.
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// The first run of digits after `after` (or anywhere), or `otherwise`.
int numberIn(const std::string& s, std::string_view after = {}, int otherwise = 0) {
    // The scan starts right behind the first occurrence of `after` and skips other characters up
    // to a digit, so "tower2_upgrade1" gives 2 for "tower" and 1 for "upgrade". `otherwise` is the
    // answer both when the word is missing and when no digit follows it.
    std::size_t i = 0;
    if (!after.empty()) {
        const std::size_t at = s.find(after);
        if (at == std::string::npos) return otherwise;
        i = at + after.size();
    }
    while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) return otherwise;
    // The bound on n in the loop below stops a long run of digits before int can overflow: a sixth
    // digit is still taken while n is under 100000, so the result never passes 999999.
    int n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 100000) n = n * 10 + (s[i++] - '0');
    return n;
}

// The animation frame of names like "tank_light01_2": 1, 2 or 3.
int frameOf(const std::string& s) {
    // A name without such an ending counts as frame 1: "tank_light01" gives 1 and
    // "tank_light01_2_ice" gives 2. The underscore must stand right before a single digit, so an
    // ending of "_12" also gives 1.
    for (int f = 2; f <= 9; ++f)
        if (endsWith(s, "_" + std::to_string(f)) || endsWith(s, "_" + std::to_string(f) + "_ice")) return f;
    return 1;
}

// The multiplication wraps modulo 2^32, which unsigned arithmetic defines. Bytes are read as
// unsigned char so that the result does not depend on whether char is signed. nameColor and the
// ground's pattern are built on this value, so changing the hash recolours both.
std::uint32_t hashOf(std::string_view s) {
    std::uint32_t h = 2166136261u;  // FNV-1a: stable across runs and machines
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Narrows without clamping, so each channel must already lie in 0 to 255; 256 would wrap round to
// 0.
constexpr Color32 rgb(int r, int g, int b, int a = 255) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
            static_cast<std::uint8_t>(a)};
}

// Below 1 the factor scales towards black, from 1 up it moves the channel towards white by f - 1,
// so 2 is pure white. A channel of 100 becomes 50 at 0.5 and 131 at 1.2 (100 + 155 * 0.2). Alpha
// is kept, so a translucent colour stays as translucent as it was.
Color32 shade(Color32 c, float f) {
    auto ch = [f](std::uint8_t v) {
        const float x = f >= 1.0f ? v + (255.0f - v) * (f - 1.0f) : v * f;
        return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 255.0f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

Color32 withAlpha(Color32 c, int a) { return {c.r, c.g, c.b, static_cast<std::uint8_t>(std::clamp(a, 0, 255))}; }

// The weights add up to 10, so white stays 255 and no channel can overflow. Green counts most, as
// it looks brightest to the eye.
Color32 grey(Color32 c) {
    const int l = (c.r * 3 + c.g * 5 + c.b * 2) / 10;
    return rgb(l, l, l, c.a);
}

// t must be within 0 to 1, as nothing clamps it. The added half rounds to nearest, and the
// difference is taken as int, so going from a larger to a smaller channel works too. Alpha is
// mixed like the colours.
Color32 mix(Color32 a, Color32 b, float t) {
    auto ch = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x + (y - x) * t + 0.5f); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// Button colours by the word on them: going on is green, going back red,
// settings blue, the store and the web teal, difficulty from green to red.
Color32 buttonColor(const std::string& n) {
    // Expects a lower-case name, and the first word found wins, so the order of these tests is
    // part of the result.
    if (has(n, "start") || has(n, "play")) return rgb(46, 160, 67);
    if (has(n, "exit") || has(n, "back")) return rgb(190, 55, 50);
    if (has(n, "easy")) return rgb(60, 170, 80);
    if (has(n, "medium")) return rgb(220, 140, 30);
    if (has(n, "hard")) return rgb(200, 50, 50);
    if (has(n, "continue")) return rgb(215, 170, 40);
    // Stands above the music and sound test on purpose of the result: a name such as
    // "btnmusic_off" holds both words and has to come out grey, not green.
    if (has(n, "_off")) return rgb(110, 110, 115);
    if (has(n, "music") || has(n, "sound")) return rgb(60, 150, 110);
    if (has(n, "cloud")) return rgb(60, 140, 210);
    if (has(n, "leaderboard") || has(n, "achievement")) return rgb(130, 80, 190);
    if (has(n, "www") || has(n, "qx") || has(n, "web") || has(n, "games")) return rgb(30, 140, 150);
    if (has(n, "quality")) return rgb(70, 100, 190);
    return rgb(50, 100, 180);
}

// Each tower type its own colour: 1 machine gun, 2 rockets, 3 lightning,
// 4 nitrogen, 5 flames, 6 howitzer.
Color32 towerColor(int type) {
    switch (type) {
        case 1: return rgb(150, 155, 165);
        case 2: return rgb(200, 70, 60);
        case 3: return rgb(150, 90, 230);
        case 4: return rgb(70, 190, 230);
        case 5: return rgb(245, 140, 30);
        case 6: return rgb(120, 130, 60);
        default: return rgb(150, 150, 150);
    }
}

// Takes the first word it finds; a name with none of them still gets a visible "?" rather than an
// empty label.
const char* hudSign(const std::string& n) {
    if (has(n, "options")) return "\xE2\x89\xA1";  // three bars
    if (has(n, "pause")) return "II";
    if (has(n, "speed")) return ">>";
    if (has(n, "wave")) return ">|";
    return "?";
}

// Painting -------------------------------------------------------------------

struct P {
    float x, y;
};

// A transparent picture with a small set of antialiased shapes. Each shape is given as a signed
// distance function plus a box that encloses it, and is blended over what is already there, so
// later calls cover earlier ones. Coordinates are in pixels and may be fractional.
class Canvas {
public:
    // A size of zero or less is raised to 1, so the divisions by W() and H() in fillAll have
    // something to divide by and min and max below see a real pixel range.
    Canvas(int w, int h) : img(std::max(1, w), std::max(1, h), Color32{0, 0, 0, 0}) {}

    Image img;
    float W() const { return static_cast<float>(img.width); }
    float H() const { return static_cast<float>(img.height); }
    // The shorter side. Radii and line widths are scaled by it, so circles stay round in a picture
    // that is not square, while positions are scaled by W and H.
    float S() const { return std::min(W(), H()); }
    // 0..1 of the picture to pixels.
    P at(float u, float v) const { return {u * W(), v * H()}; }

    // Fills where the signed distance (pixels, negative inside) is below 0,
    // smoothed over one pixel, within a box of pixels.
    void fill(const std::function<float(P)>& sdf, float x0, float y0, float x1, float y1, Color32 c) {
        // The box is widened by a pixel for the soft edge and then cut to the picture, so shapes
        // may reach past the borders. Whatever part of a shape lies outside the box given is not
        // drawn.
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
        const int ix1 = std::min(img.width - 1, static_cast<int>(std::ceil(x1 + 1)));
        const int iy1 = std::min(img.height - 1, static_cast<int>(std::ceil(y1 + 1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                // The distance is measured at the pixel's centre, hence the added halves.
                const float d = sdf({x + 0.5f, y + 0.5f});
                // Coverage falls from 1 to 0 across one pixel around the outline: a distance of
                // -0.5 is fully covered, 0 is half covered and 0.5 is not covered.
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover > 0.0f) blend(img.at(x, y), c, cover);
            }
    }
    // f gets the pixel centre as 0..1 fractions, v growing with y. Its colour is blended rather
    // than stored, so a translucent result lets earlier shapes through and a fully transparent one
    // leaves the pixel as it was.
    void fillAll(const std::function<Color32(float u, float v)>& f) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) blend(img.at(x, y), f((x + 0.5f) / W(), (y + 0.5f) / H()), 1.0f);
    }

    void circle(P c, float r, Color32 col) {
        fill([=](P p) { return std::hypot(p.x - c.x, p.y - c.y) - r; }, c.x - r, c.y - r, c.x + r, c.y + r, col);
    }
    // r is the radius of the band's middle line, and half of the thickness lies on either side:
    // radius 10 with thickness 4 covers distances 8 to 12 from the centre.
    void ring(P c, float r, float thick, Color32 col) {
        fill([=](P p) { return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r) - thick * 0.5f; }, c.x - r - thick,
             c.y - r - thick, c.x + r + thick, c.y + r + thick, col);
    }
    void roundRect(P a, P b, float radius, Color32 col) {
        // Works from the centre and half sizes, so the two corners may be given in either order.
        const float cx = (a.x + b.x) * 0.5f, cy = (a.y + b.y) * 0.5f;
        const float hx = std::fabs(b.x - a.x) * 0.5f, hy = std::fabs(b.y - a.y) * 0.5f;
        // A radius larger than half the shorter side is cut down to it, which turns the ends into
        // half circles instead of breaking the distance formula.
        const float r = std::min({radius, hx, hy});
        fill(
            [=](P p) {
                // The offset from the centre, folded into one quarter and measured from the
                // rectangle shrunk by r. With half sizes 10 and 5, r = 2 and a point 12 to the
                // right of the centre, qx is 4 and qy is -3, so the distance is 4 - 2 = 2 pixels
                // outside.
                const float qx = std::fabs(p.x - cx) - hx + r, qy = std::fabs(p.y - cy) - hy + r;
                const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
            },
            cx - hx, cy - hy, cx + hx, cy + hy, col);
    }
    void rect(P a, P b, Color32 col) { roundRect(a, b, 0.0f, col); }
    void capsule(P a, P b, float r, Color32 col) {
        fill(
            [=](P p) {
                const float bx = b.x - a.x, by = b.y - a.y;
                const float len2 = bx * bx + by * by;
                // t is the nearest place on the segment, 0 at a and 1 at b, clamped so that the
                // ends come out round. From (0,0) to (10,0), the point (13,4) gives t = 1 and lies
                // 5 from the end, before r is taken off. When both ends coincide t stays 0 and the
                // shape is a circle.
                float t = len2 > 0 ? ((p.x - a.x) * bx + (p.y - a.y) * by) / len2 : 0.0f;
                t = std::clamp(t, 0.0f, 1.0f);
                return std::hypot(p.x - a.x - bx * t, p.y - a.y - by * t) - r;
            },
            std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, col);
    }
    void polygon(const std::vector<P>& pts, Color32 col) {
        // Fewer than three points enclose no area, so nothing is drawn; it also keeps pts[0] below
        // from reading an empty list.
        if (pts.size() < 3) return;
        float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
        for (const P& q : pts) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        // Capturing the points by reference is enough, because fill calls the function only while
        // it runs and does not keep it.
        fill(
            [&pts](P p) {
                float d = 1e30f;
                bool inside = false;
                // j trails i by one and starts at the last point, so the closing edge is covered
                // without repeating the first point. Each edge lowers d to the distance of its
                // nearest place, and the crossing test settles which sign d gets.
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const P a = pts[j], b = pts[i];
                    const float ex = b.x - a.x, ey = b.y - a.y;
                    const float len2 = ex * ex + ey * ey;
                    float t = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0.0f;
                    t = std::clamp(t, 0.0f, 1.0f);
                    d = std::min(d, std::hypot(p.x - a.x - ex * t, p.y - a.y - ey * t));
                    // Even-odd rule: each edge crossed by a ray going right from p flips `inside`,
                    // so concave outlines and both winding directions work. The first half is true
                    // only if the edge's ends lie on different sides of p.y, which also means b.y
                    // - a.y is not zero in the division.
                    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                        inside = !inside;
                }
                return inside ? -d : d;
            },
            x0, y0, x1, y1, col);
    }
    // A star or burst of `points` spikes.
    void star(P c, float outer, float inner, int points, float turn, Color32 col) {
        // Outer and inner corners alternate, so five spikes make ten corners 36 degrees apart. The
        // angle runs from straight up, since sine goes to x and cosine to y: with turn 0 the first
        // spike points to the top.
        std::vector<P> pts;
        for (int i = 0; i < points * 2; ++i) {
            const float r = i % 2 ? inner : outer;
            const float a = turn + 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
            pts.push_back({c.x + r * std::sin(a), c.y + r * std::cos(a)});
        }
        polygon(pts, col);
    }

private:
    // Source-over blending with colours that are not premultiplied. The sum is divided by the
    // resulting alpha, so an edge over an empty pixel does not darken: opaque red at half coverage
    // gives full red with alpha 128.
    static void blend(Color32& dst, Color32 src, float cover) {
        const float sa = src.a / 255.0f * cover;
        const float da = dst.a / 255.0f;
        const float oa = sa + da * (1.0f - sa);
        // Both pixels are fully transparent here, and going on would divide by zero.
        if (oa <= 0.0f) return;
        auto ch = [&](std::uint8_t s, std::uint8_t d) {
            return static_cast<std::uint8_t>(std::clamp((s * sa + d * da * (1.0f - sa)) / oa + 0.5f, 0.0f, 255.0f));
        };
        dst = {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), static_cast<std::uint8_t>(oa * 255.0f + 0.5f)};
    }
};

// A plate with a rim and a lighter top half, as buttons and panels have.
void plate(Canvas& cv, Color32 fill, float radiusFrac, bool pressed, bool dimmed) {
    const float s = cv.S();
    // At least a pixel and a half, so that the rim still shows on a small button.
    const float rim = std::max(1.5f, s * 0.06f);
    // Dimmed and pressed add up: a dimmed plate loses its colour and goes to 0.7, and if it is
    // pressed as well the result is darkened again by 0.75.
    Color32 body = dimmed ? shade(grey(fill), 0.7f) : fill;
    if (pressed) body = shade(body, 0.75f);
    // A pressed plate (a button held down, or the chosen one of a row, such
    // as the difficulty) has a light rim, so that it reads as chosen rather
    // than as dimmed.
    const Color32 edge = pressed ? rgb(255, 232, 140) : shade(body, 0.55f);
    // The edge colour fills the whole plate first and the body is laid over it, one rim further
    // in; what stays uncovered is the rim. The light strip comes last, and a pressed plate goes
    // without it.
    cv.roundRect({0, 0}, {cv.W(), cv.H()}, s * radiusFrac, edge);
    cv.roundRect({rim, rim}, {cv.W() - rim, cv.H() - rim}, s * radiusFrac - rim * 0.5f, body);
    if (!pressed)
        cv.roundRect({rim * 2, cv.H() * 0.55f}, {cv.W() - rim * 2, cv.H() - rim * 1.6f}, s * radiusFrac * 0.6f,
                     withAlpha(rgb(255, 255, 255), 45));
}

void pips(Canvas& cv, int level, float v, Color32 col) {
    // A level of 0 or less draws nothing, which the tower icons use to show a gun without marks.
    if (level <= 0) return;
    const float r = cv.S() * 0.055f;
    const float gap = r * 2.8f;
    // Shifts the row left by half its length to keep it centred: three pips start one gap left of
    // the middle, a single one sits exactly on it.
    const float x0 = cv.W() * 0.5f - gap * (level - 1) * 0.5f;
    for (int i = 0; i < level; ++i) {
        cv.circle({x0 + gap * i, cv.H() * v}, r * 1.3f, rgb(20, 20, 20, 200));
        cv.circle({x0 + gap * i, cv.H() * v}, r, col);
    }
}

// A tower's gun, facing up, in the middle of the picture.
void paintTurret(Canvas& cv, int type, Color32 c, int level, bool firing) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    const P mid{W * 0.5f, H * 0.45f};
    const Color32 dark = shade(c, 0.5f), light = shade(c, 1.35f);
    // The muzzle flash goes down before the gun, so the barrels drawn next cover its near side and
    // it seems to come out from under them.
    if (firing) {
        cv.star({W * 0.5f, H * 0.93f}, S * 0.16f, S * 0.06f, 7, 0.2f, rgb(255, 230, 120, 235));
        cv.circle({W * 0.5f, H * 0.92f}, S * 0.06f, rgb(255, 255, 220));
    }
    // In each case the barrels or housing edge come first and the coloured body later, hiding the
    // inner ends. Type 3 has no case here, as classify gives the lightning tower its own kind,
    // painted by paintCoil; an unknown type gets the plain gun of the default.
    switch (type) {
        case 1:  // twin machine guns
            cv.capsule({W * 0.42f, mid.y}, {W * 0.42f, H * 0.86f}, S * 0.05f, rgb(50, 50, 55));
            cv.capsule({W * 0.58f, mid.y}, {W * 0.58f, H * 0.86f}, S * 0.05f, rgb(50, 50, 55));
            cv.roundRect({W * 0.3f, H * 0.25f}, {W * 0.7f, H * 0.62f}, S * 0.08f, dark);
            cv.roundRect({W * 0.33f, H * 0.28f}, {W * 0.67f, H * 0.59f}, S * 0.06f, c);
            break;
        case 2:  // a box of rocket tubes
            cv.roundRect({W * 0.24f, H * 0.22f}, {W * 0.76f, H * 0.78f}, S * 0.06f, dark);
            cv.roundRect({W * 0.27f, H * 0.25f}, {W * 0.73f, H * 0.75f}, S * 0.05f, c);
            for (int i = 0; i < 4; ++i) {
                const float x = W * (0.35f + 0.1f * static_cast<float>(i));
                cv.circle({x, H * 0.62f}, S * 0.04f, rgb(30, 30, 30));
                cv.circle({x, H * 0.62f}, S * 0.02f, rgb(255, 200, 80));
            }
            break;
        case 4:  // a nitrogen tank and its nozzle
            cv.capsule({W * 0.5f, mid.y}, {W * 0.5f, H * 0.88f}, S * 0.06f, shade(c, 0.7f));
            cv.circle(mid, S * 0.24f, dark);
            cv.circle(mid, S * 0.21f, c);
            cv.circle({mid.x - S * 0.06f, mid.y + S * 0.06f}, S * 0.07f, withAlpha(rgb(255, 255, 255), 120));
            break;
        case 5:  // a flame nozzle on a fuel drum
            cv.polygon({{W * 0.42f, mid.y}, {W * 0.58f, mid.y}, {W * 0.62f, H * 0.88f}, {W * 0.38f, H * 0.88f}},
                       rgb(70, 50, 40));
            cv.circle(mid, S * 0.23f, dark);
            cv.circle(mid, S * 0.2f, c);
            cv.circle(mid, S * 0.08f, rgb(255, 220, 90));
            break;
        case 6:  // one wide, short howitzer barrel
            cv.capsule({W * 0.5f, mid.y}, {W * 0.5f, H * 0.82f}, S * 0.11f, rgb(55, 60, 35));
            cv.circle({W * 0.5f, H * 0.82f}, S * 0.07f, rgb(20, 20, 20));
            cv.roundRect({W * 0.27f, H * 0.2f}, {W * 0.73f, H * 0.58f}, S * 0.12f, dark);
            cv.roundRect({W * 0.3f, H * 0.23f}, {W * 0.7f, H * 0.55f}, S * 0.1f, c);
            break;
        default:
            cv.capsule({W * 0.5f, mid.y}, {W * 0.5f, H * 0.85f}, S * 0.06f, dark);
            cv.circle(mid, S * 0.2f, c);
            break;
    }
    (void)light;
    pips(cv, level, 0.12f, rgb(255, 215, 60));
}

void paintCoil(Canvas& cv, Color32 c) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    const P mid{W * 0.5f, H * 0.5f};
    cv.circle(mid, S * 0.3f, shade(c, 0.45f));
    cv.ring(mid, S * 0.22f, S * 0.06f, c);
    cv.ring(mid, S * 0.12f, S * 0.04f, shade(c, 1.4f));
    // The bolt is drawn last so that it lies over both rings. It is a concave outline, which
    // polygon's crossing test fills correctly.
    cv.polygon({{W * 0.53f, H * 0.8f}, {W * 0.4f, H * 0.48f}, {W * 0.5f, H * 0.5f}, {W * 0.46f, H * 0.2f},
                {W * 0.62f, H * 0.55f}, {W * 0.52f, H * 0.53f}},
               rgb(255, 240, 120));
}

void paintBase(Canvas& cv, Color32 c, int level) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    // The tower's colour is pulled 60 percent towards grey and then darkened, so the platform
    // stays duller than the gun on it: the rocket red (200, 70, 60) becomes (134, 82, 78) and then
    // (107, 65, 62).
    const Color32 b = shade(mix(c, rgb(90, 90, 90), 0.6f), 0.8f);
    cv.roundRect({W * 0.06f, H * 0.06f}, {W * 0.94f, H * 0.94f}, S * 0.12f, shade(b, 0.6f));
    cv.roundRect({W * 0.11f, H * 0.11f}, {W * 0.89f, H * 0.89f}, S * 0.09f, b);
    for (P q : {P{0.2f, 0.2f}, P{0.8f, 0.2f}, P{0.2f, 0.8f}, P{0.8f, 0.8f}})
        cv.circle({W * q.x, H * q.y}, S * 0.045f, shade(b, 1.5f));
    cv.ring({W * 0.5f, H * 0.5f}, S * 0.3f, S * 0.05f, shade(c, 0.9f));
    // These pips sit near the top edge, while paintTurret puts its own near the bottom.
    pips(cv, level, 0.9f, rgb(255, 215, 60));
}

void paintPlane(Canvas& cv, Color32 c, int frame, bool shadow) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    // The shadow is the same outline in opaque black, so it fits its plane; glass and propeller
    // are left out below.
    const Color32 body = shadow ? rgb(0, 0, 0, 255) : c;
    const Color32 wing = shadow ? body : shade(c, 0.8f);
    cv.polygon({{W * 0.5f, H * 0.62f}, {W * 0.96f, H * 0.42f}, {W * 0.96f, H * 0.34f}, {W * 0.5f, H * 0.4f},
                {W * 0.04f, H * 0.34f}, {W * 0.04f, H * 0.42f}},
               wing);
    cv.polygon({{W * 0.5f, H * 0.18f}, {W * 0.72f, H * 0.06f}, {W * 0.72f, H * 0.02f}, {W * 0.5f, H * 0.08f},
                {W * 0.28f, H * 0.02f}, {W * 0.28f, H * 0.06f}},
               wing);
    cv.capsule({W * 0.5f, H * 0.06f}, {W * 0.5f, H * 0.9f}, S * 0.09f, body);
    if (!shadow) {
        cv.capsule({W * 0.5f, H * 0.7f}, {W * 0.5f, H * 0.82f}, S * 0.05f, rgb(160, 220, 255));
        // The propeller's blur turns with the frames.
        const float a = 0.6f * static_cast<float>(frame);
        const P tip{W * 0.5f, H * 0.97f};
        // Only the width changes, by the cosine of the angle: about 0.83 of full length in frame
        // 1, 0.36 in frame 2 and 0.23 in frame 3. There the cosine is negative and the ends swap
        // sides, which capsule does not mind.
        cv.capsule({tip.x - S * 0.16f * std::cos(a), tip.y}, {tip.x + S * 0.16f * std::cos(a), tip.y}, S * 0.02f,
                   rgb(40, 40, 40, 200));
    }
}

void paintTank(Canvas& cv, Color32 c, int frame) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    const Color32 track = rgb(40, 40, 38);
    // The tracks go down first and the hull overlaps their inner edges; the turret comes after the
    // barrel to hide where it starts.
    cv.roundRect({W * 0.06f, H * 0.05f}, {W * 0.3f, H * 0.95f}, S * 0.05f, track);
    cv.roundRect({W * 0.7f, H * 0.05f}, {W * 0.94f, H * 0.95f}, S * 0.05f, track);
    // Track links that move with the frames.
    for (int i = 0; i < 8; ++i) {
        // Links are 0.11 of the height apart and move by a third of that per frame, so three
        // frames bring the pattern back to where it began.
        const float v = 0.08f + (static_cast<float>(i) + static_cast<float>(frame % 3) / 3.0f) * 0.11f;
        // Leaves out a link that would stick out past the end of the track: in frame 2 the last
        // one would be at 0.08 + 7.67 * 0.11, about 0.923.
        if (v > 0.92f) continue;
        cv.rect({W * 0.08f, H * v}, {W * 0.28f, H * (v + 0.03f)}, rgb(80, 80, 75));
        cv.rect({W * 0.72f, H * v}, {W * 0.92f, H * (v + 0.03f)}, rgb(80, 80, 75));
    }
    cv.roundRect({W * 0.24f, H * 0.1f}, {W * 0.76f, H * 0.9f}, S * 0.08f, shade(c, 0.7f));
    cv.roundRect({W * 0.28f, H * 0.14f}, {W * 0.72f, H * 0.86f}, S * 0.06f, c);
    cv.capsule({W * 0.5f, H * 0.5f}, {W * 0.5f, H * 0.99f}, S * 0.05f, shade(c, 0.45f));
    cv.circle({W * 0.5f, H * 0.48f}, S * 0.2f, shade(c, 0.6f));
    cv.circle({W * 0.5f, H * 0.48f}, S * 0.16f, shade(c, 1.15f));
}

void paintCar(Canvas& cv, Color32 c, bool truck) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    const Color32 wheel = rgb(30, 30, 30);
    // Two axles, each with a wheel on both sides; the body drawn afterwards covers their inner
    // halves.
    for (float v : {0.2f, 0.78f}) {
        cv.roundRect({W * 0.08f, H * (v - 0.09f)}, {W * 0.24f, H * (v + 0.09f)}, S * 0.04f, wheel);
        cv.roundRect({W * 0.76f, H * (v - 0.09f)}, {W * 0.92f, H * (v + 0.09f)}, S * 0.04f, wheel);
    }
    // A truck has a slatted load bed behind and a separate cab in front, towards larger y; a car
    // is one rounded body with its windscreen ahead of the middle.
    if (truck) {
        cv.roundRect({W * 0.18f, H * 0.04f}, {W * 0.82f, H * 0.66f}, S * 0.05f, shade(c, 0.75f));
        cv.roundRect({W * 0.22f, H * 0.08f}, {W * 0.78f, H * 0.62f}, S * 0.04f, c);
        for (int i = 1; i < 4; ++i) cv.rect({W * 0.22f, H * (0.08f + 0.135f * i)}, {W * 0.78f, H * (0.095f + 0.135f * i)}, shade(c, 0.6f));
        cv.roundRect({W * 0.2f, H * 0.7f}, {W * 0.8f, H * 0.96f}, S * 0.1f, shade(c, 1.1f));
        cv.rect({W * 0.28f, H * 0.84f}, {W * 0.72f, H * 0.92f}, rgb(150, 210, 240));
    } else {
        cv.roundRect({W * 0.18f, H * 0.05f}, {W * 0.82f, H * 0.95f}, S * 0.16f, shade(c, 0.7f));
        cv.roundRect({W * 0.22f, H * 0.09f}, {W * 0.78f, H * 0.91f}, S * 0.13f, c);
        cv.roundRect({W * 0.27f, H * 0.58f}, {W * 0.73f, H * 0.72f}, S * 0.04f, rgb(150, 210, 240));
        cv.rect({W * 0.3f, H * 0.2f}, {W * 0.7f, H * 0.45f}, shade(c, 0.85f));
    }
}

void paintWalker(Canvas& cv, Color32 c, int frame) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    // Frame 1 gives 0, frame 2 gives +0.12 and frame 3 gives -0.12. The left leg takes the step as
    // it is and the right one with the opposite sign, so the walker starts with both legs level
    // and then strides with each in turn.
    const float step = (frame % 3 - 1) * 0.12f;
    const Color32 leg = shade(c, 0.5f);
    cv.roundRect({W * 0.14f, H * (0.3f + step)}, {W * 0.32f, H * (0.8f + step)}, S * 0.06f, leg);
    cv.roundRect({W * 0.68f, H * (0.3f - step)}, {W * 0.86f, H * (0.8f - step)}, S * 0.06f, leg);
    cv.circle({W * 0.5f, H * 0.5f}, S * 0.3f, shade(c, 0.7f));
    cv.circle({W * 0.5f, H * 0.5f}, S * 0.26f, c);
    cv.capsule({W * 0.5f, H * 0.55f}, {W * 0.5f, H * 0.9f}, S * 0.05f, shade(c, 0.4f));
    cv.circle({W * 0.5f, H * 0.62f}, S * 0.07f, rgb(255, 90, 60));
}

void paintSoldier(Canvas& cv, Color32 c, int frame) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    // The same gait as the walker's, with a shorter step: feet level in frame 1, then one ahead
    // and the other behind.
    const float step = (frame % 3 - 1) * 0.1f;
    const Color32 boots = rgb(40, 35, 25);
    // Legs stepping, shoulders, a rifle held forward, the helmet.
    cv.capsule({W * 0.4f, H * 0.45f}, {W * 0.4f, H * (0.2f + step)}, S * 0.07f, boots);
    cv.capsule({W * 0.6f, H * 0.45f}, {W * 0.6f, H * (0.2f - step)}, S * 0.07f, boots);
    cv.capsule({W * 0.25f, H * 0.5f}, {W * 0.75f, H * 0.5f}, S * 0.13f, c);
    cv.capsule({W * 0.62f, H * 0.5f}, {W * 0.62f, H * 0.92f}, S * 0.035f, rgb(30, 30, 30));
    cv.circle({W * 0.5f, H * 0.55f}, S * 0.15f, shade(c, 0.65f));
    cv.circle({W * 0.48f, H * 0.58f}, S * 0.06f, withAlpha(rgb(255, 255, 255), 70));
}

void paintCarrier(Canvas& cv, Color32 c, int frame) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    for (int i = 0; i < 4; ++i) {
        // Wheels sit 0.02 further forward in odd frames than in even ones, so two frames make the
        // whole cycle and frame 3 looks like frame 1 here.
        const float v = 0.16f + 0.22f * static_cast<float>(i) + 0.02f * static_cast<float>(frame % 2);
        cv.roundRect({W * 0.08f, H * (v - 0.08f)}, {W * 0.24f, H * (v + 0.08f)}, S * 0.05f, rgb(30, 30, 30));
        cv.roundRect({W * 0.76f, H * (v - 0.08f)}, {W * 0.92f, H * (v + 0.08f)}, S * 0.05f, rgb(30, 30, 30));
    }
    // A hull sloping to the front, a hatch and a small gun.
    cv.polygon({{W * 0.2f, H * 0.05f}, {W * 0.8f, H * 0.05f}, {W * 0.8f, H * 0.8f}, {W * 0.62f, H * 0.96f},
                {W * 0.38f, H * 0.96f}, {W * 0.2f, H * 0.8f}},
               shade(c, 0.7f));
    cv.polygon({{W * 0.24f, H * 0.09f}, {W * 0.76f, H * 0.09f}, {W * 0.76f, H * 0.78f}, {W * 0.6f, H * 0.92f},
                {W * 0.4f, H * 0.92f}, {W * 0.24f, H * 0.78f}},
               c);
    cv.rect({W * 0.35f, H * 0.2f}, {W * 0.65f, H * 0.42f}, shade(c, 0.8f));
    cv.capsule({W * 0.5f, H * 0.6f}, {W * 0.5f, H * 0.99f}, S * 0.035f, shade(c, 0.4f));
    cv.circle({W * 0.5f, H * 0.6f}, S * 0.1f, shade(c, 1.15f));
}

void paintBurst(Canvas& cv, Color32 c, int frame, bool blood) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    // Grows from 0.46 of full size in frame 1 to full size from frame 6 on. The clamp matters
    // because the frame comes from digits in the name and may be large.
    const float grow = std::clamp(0.35f + 0.11f * static_cast<float>(frame), 0.3f, 1.0f);
    // Opaque in frame 1 and 30 fainter with each frame, but not below 60, so late frames stay
    // visible: frame 5 has alpha 135, frame 8 and later have 60.
    const int fade = std::clamp(255 - 30 * (frame - 1), 60, 255);
    const P mid{W * 0.5f, H * 0.5f};
    // Blood is a centre blob with seven drops round it that turn and spread with the frame; other
    // bursts are spiky stars with a hot core, drawn from the largest to the smallest.
    if (blood) {
        for (int i = 0; i < 7; ++i) {
            const float a = 0.9f * static_cast<float>(i) + 0.3f * static_cast<float>(frame);
            const float r = S * 0.42f * grow;
            cv.circle({mid.x + r * std::sin(a), mid.y + r * std::cos(a)}, S * 0.07f * grow, withAlpha(c, fade));
        }
        cv.circle(mid, S * 0.28f * grow, withAlpha(c, fade));
        return;
    }
    cv.star(mid, S * 0.48f * grow, S * 0.24f * grow, 9, 0.25f * frame, withAlpha(c, fade));
    cv.star(mid, S * 0.32f * grow, S * 0.16f * grow, 7, 0.5f, withAlpha(rgb(255, 230, 120), fade));
    cv.circle(mid, S * 0.12f * grow, withAlpha(rgb(255, 255, 230), fade));
}

void paintSplat(Canvas& cv, Color32 c, int variant) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    const P mid{W * 0.5f, H * 0.5f};
    for (int i = 0; i < 6; ++i) {
        // The variant shifts the angles and the pattern of distances, so differently numbered
        // marks look different without a random source. With a translucent colour the overlapping
        // blobs add up and the middle comes out denser.
        const float a = 1.1f * static_cast<float>(i + variant);
        const float r = S * (0.18f + 0.06f * static_cast<float>((i * 7 + variant) % 3));
        cv.circle({mid.x + r * std::sin(a), mid.y + r * std::cos(a)}, S * (0.1f + 0.03f * (i % 2)), c);
    }
    cv.circle(mid, S * 0.24f, c);
}

void paintLock(Canvas& cv, bool plateBehind) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    if (plateBehind) plate(cv, rgb(60, 62, 70), 0.16f, false, false);
    cv.ring({W * 0.5f, H * 0.58f}, S * 0.15f, S * 0.06f, rgb(200, 200, 205));
    // Drawn after the shackle, to hide its lower part so that only the bow shows above the body.
    cv.roundRect({W * 0.5f - S * 0.22f, H * 0.5f - S * 0.26f}, {W * 0.5f + S * 0.22f, H * 0.5f + S * 0.06f},
                 S * 0.04f, rgb(225, 180, 60));
    cv.circle({W * 0.5f, H * 0.5f - S * 0.09f}, S * 0.045f, rgb(60, 40, 20));
}

void paintLevelIcon(Canvas& cv) {
    // A gold frame, clear inside: the map's own picture lies behind it.
    const float W = cv.W(), H = cv.H(), S = cv.S();
    // At least two pixels, so the frame survives on a small card.
    const float rim = std::max(2.0f, S * 0.05f);
    cv.fillAll([&](float u, float v) {
        const float x = u * W, y = v * H;
        const bool edge = x < rim || y < rim || x > W - rim || y > H - rim;
        // A band from one rim width to 1.6, which forms a thin dark line inside the gold. `edge`
        // is tested first in the result, so gold wins where both are true.
        const bool inner = x < rim * 1.6f || y < rim * 1.6f || x > W - rim * 1.6f || y > H - rim * 1.6f;
        return edge ? rgb(215, 175, 70) : inner ? rgb(90, 64, 20) : rgb(0, 0, 0, 0);
    });
}

void paintAwardIcon(Canvas& cv, int variant) {
    const float W = cv.W(), H = cv.H(), S = cv.S();
    const P mid{W * 0.5f, H * 0.5f};
    if (variant == 0) {
        // A heart: two lobes over a point.
        const Color32 red = rgb(230, 60, 70);
        cv.circle({mid.x - S * 0.2f, mid.y + S * 0.12f}, S * 0.24f, red);
        cv.circle({mid.x + S * 0.2f, mid.y + S * 0.12f}, S * 0.24f, red);
        cv.polygon({{mid.x - S * 0.43f, mid.y + S * 0.05f}, {mid.x + S * 0.43f, mid.y + S * 0.05f},
                    {mid.x, mid.y - S * 0.45f}},
                   red);
        return;
    }
    cv.star(mid, S * 0.48f, S * 0.2f, 5, 0.0f, rgb(255, 205, 60));
}

}  // namespace

// ---------------------------------------------------------------------------

Color32 nameColor(std::string_view name) {
    // The name is hashed as given, case included, so two names that differ only in case get
    // different hues.
    const std::uint32_t h = hashOf(name);
    // Hue from the hash, at a saturation and lightness that read on dark
    // and light backgrounds alike.
    const float hue = static_cast<float>(h % 360u);
    const float s = 0.55f, l = 0.5f;
    // Ordinary HSL to RGB conversion. With these constants c is 0.55 and m is 0.225, so channels
    // stay between 57 and 197 and fit rgb, which does not clamp. Hue 90 gives x = 0.275 and the
    // colour (127, 197, 57).
    const float c = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
    const float x = c * (1.0f - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1.0f));
    const float m = l - c / 2.0f;
    float r = 0, g = 0, b = 0;
    if (hue < 60) r = c, g = x;
    else if (hue < 120) r = x, g = c;
    else if (hue < 180) g = c, b = x;
    else if (hue < 240) g = x, b = c;
    else if (hue < 300) r = x, b = c;
    else r = c, b = x;
    return rgb(static_cast<int>((r + m) * 255), static_cast<int>((g + m) * 255), static_cast<int>((b + m) * 255));
}

std::string buttonWord(std::string_view sprite) {
    std::string s(sprite);
    // Split camel case ("btnQualityHD" reads "btn Quality HD").
    std::string spaced;
    // Only a capital right after a small letter starts a new word, so "HD" stays together. This
    // has to happen before the text is lower-cased, which would erase the boundaries.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(s[i - 1]))) spaced += ' ';
        spaced += s[i];
    }
    std::string low = lower(spaced);
    // Each ending is tried once, in this order, so stacked ones come off from the outside in:
    // "start_but_down" loses "_down", then "_but", and ends up as "START".
    for (const char* suffix : {"_press", "_disable", "_down", "_up", "_but", "_button"})
        if (endsWith(low, suffix)) low.erase(low.size() - std::string_view(suffix).size());
    // "_button" is the last ending tried above, so removing it may uncover a "_but" that the loop
    // has already passed.
    if (endsWith(low, "_but")) low.erase(low.size() - 4);
    if (startsWith(low, "btn ")) low.erase(0, 4);
    if (startsWith(low, "btn_")) low.erase(0, 4);
    std::string out;
    for (char c : low) {
        const char u = c == '_' || c == '-' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Drops separators at the front and folds repeated ones into one space; the loop below
        // trims the end. A name made of nothing but prefix and endings comes back as an empty
        // string.
        if (u == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += u;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

ArtStyle classify(std::string_view collectionName, std::string_view spriteName) {
    // The first matching test returns, so the order of the blocks decides names that fit several.
    // When adding one, put the narrower pattern above the wider one, and check which later blocks
    // it now takes names from.
    const std::string n = lower(spriteName);
    const std::string col = lower(collectionName);
    ArtStyle st;
    // These marks are read before the kind is known, so each kind carries them; some blocks below
    // replace the frame with one read from their own numbering.
    st.frame = frameOf(n);
    st.pressed = endsWith(n, "_press") || endsWith(n, "_down") || has(n, "_press_");
    st.dimmed = has(n, "disable") || has(n, "noactive");
    st.frozen = endsWith(n, "_ice") || has(n, "_ice_");
    st.firing = endsWith(n, "_fire");
    st.label.clear();

    // Plain colours by texture name.
    static const std::pair<const char*, Color32> solids[] = {
        {"white", rgb(255, 255, 255)}, {"black", rgb(0, 0, 0)}, {"red", rgb(220, 40, 40)},
        {"green", rgb(40, 200, 60)},   {"blue", rgb(40, 90, 220)}, {"yellow", rgb(240, 220, 40)},
        {"grey", rgb(128, 128, 128)},  {"gray", rgb(128, 128, 128)}, {"clear", rgb(0, 0, 0, 0)},
    };
    // Whole names only: "black" is a plain colour, while a longer name starting with "black" goes
    // on to the scorch marks further down.
    for (const auto& [word, c] : solids)
        if (n == word) {
            st.kind = ArtKind::Solid;
            st.fill = c;
            return st;
        }

    // The map.
    if (n == "ground") {
        st.kind = ArtKind::Ground;
        st.fill = rgb(78, 140, 62);
        return st;
    }
    if (has(n, "grid_overlay") || n == "grid") {
        st.kind = ArtKind::GridOverlay;
        st.fill = rgb(255, 255, 255, 110);
        return st;
    }

    // Towers: guns, platforms, the lightning coil and what they fire.
    if (startsWith(n, "tower") && has(n, "_icon")) {
        // Icons are taken out first, since an icon's name may also hold words that the tower tests
        // below look for.
        st.kind = ArtKind::TowerIcon;
        st.variant = numberIn(n, "tower", 1);
        st.fill = towerColor(st.variant);
        return st;
    }
    if (n == "tower_button_lock" || n == "lock_icon" || has(n, "lock")) {
        st.kind = ArtKind::Lock;
        return st;
    }
    // Comes before the turret test because a platform name may hold "upgrade" as well:
    // "tower2_platform_upgrade1" is a base, not a gun.
    if (startsWith(n, "tower") && has(n, "platform")) {
        st.kind = ArtKind::TowerBase;
        st.variant = numberIn(n, "tower", 1);
        // Levels count from 1 while the names count upgrades: no "upgrade" gives level 1 and one
        // pip, "upgrade1" gives level 2 and two.
        st.level = numberIn(n, "upgrade", 0) + 1;
        st.fill = towerColor(st.variant);
        return st;
    }
    if (startsWith(n, "tower") && has(n, "turret")) {
        st.kind = ArtKind::Coil;
        st.variant = 3;
        st.fill = towerColor(3);
        return st;
    }
    // Names with "progress" are let through, as they belong to the progress bar test in the HUD
    // part.
    if (startsWith(n, "tower") && has(n, "upgrade") && !has(n, "progress")) {
        st.kind = ArtKind::Turret;
        st.variant = numberIn(n, "tower", 1);
        st.level = numberIn(n, "upgrade", 0) + 1;
        st.fill = towerColor(st.variant);
        return st;
    }
    if (has(n, "rocket") || has(n, "missile")) {
        st.kind = ArtKind::Rocket;
        st.fill = rgb(230, 230, 220);
        return st;
    }
    if (has(n, "howitzer_weapon") || has(n, "shell")) {
        st.kind = ArtKind::Shell;
        st.fill = rgb(60, 60, 50);
        return st;
    }
    if (startsWith(n, "spark")) {
        st.kind = ArtKind::Spark;
        // The number stands directly behind the word, without the underscore that frameOf looks
        // for, so the frame is read again here.
        st.frame = numberIn(n, "spark", 1);
        st.fill = rgb(255, 240, 140);
        return st;
    }

    // Units.
    if (endsWith(n, "_shadow")) {
        // Shadows are settled before the units: "air101_shadow" also starts with "air" and would
        // become a second plane.
        st.kind = ArtKind::Shadow;
        st.fill = rgb(0, 0, 0);
        return st;
    }
    // A frozen unit's colour goes 60 percent towards pale blue, so the plain tank's (150, 150, 90)
    // turns into (162, 195, 189). paint adds streaks of frost on top of that.
    auto unitColor = [&](Color32 c) { return st.frozen ? mix(c, rgb(170, 225, 255), 0.6f) : c; };
    if (startsWith(n, "air")) {
        st.kind = ArtKind::Plane;
        st.variant = numberIn(n, "air", 101);
        static const Color32 planes[] = {rgb(150, 170, 190), rgb(200, 190, 120), rgb(120, 150, 110),
                                         rgb(190, 110, 90), rgb(90, 90, 120)};
        // Numbering starts at 101, and the five colours repeat, so 106 looks like 101. The
        // absolute value keeps the index from going negative for numbers below 101.
        st.fill = unitColor(planes[static_cast<std::size_t>(std::abs(st.variant - 101)) % 5]);
        return st;
    }
    if (startsWith(n, "tank")) {
        st.kind = ArtKind::Tank;
        st.fill = unitColor(has(n, "boss")     ? rgb(150, 40, 40)
                            : has(n, "heavy")  ? rgb(70, 90, 55)
                            : has(n, "medium") ? rgb(110, 120, 70)
                                               : rgb(150, 150, 90));
        return st;
    }
    if (startsWith(n, "jeep")) {
        st.kind = ArtKind::Car;
        st.fill = unitColor(rgb(190, 160, 100));
        return st;
    }
    if (startsWith(n, "truck")) {
        st.kind = ArtKind::Truck;
        st.fill = unitColor(rgb(140, 110, 75));
        return st;
    }
    // Names of dead or bleeding soldiers are passed on, so that the blood and explosion tests
    // below can claim them.
    if (startsWith(n, "soldier") && !has(n, "destroy") && !has(n, "blood")) {
        st.kind = ArtKind::Soldier;
        // Olive rather than khaki: soldiers walk the sandy roads and are only
        // a few pixels across.
        st.fill = unitColor(has(n, "armored") || has(n, "armoured") ? rgb(95, 110, 135) : rgb(85, 110, 50));
        return st;
    }
    if (startsWith(n, "bron") || has(n, "carrier")) {
        st.kind = ArtKind::Carrier;
        st.fill = unitColor(has(n, "boss") ? rgb(140, 45, 45) : rgb(105, 115, 85));
        return st;
    }
    if (startsWith(n, "meccha") || startsWith(n, "mech") || has(n, "walker")) {
        st.kind = ArtKind::Walker;
        st.fill = unitColor(has(n, "boss") ? rgb(170, 40, 90) : has(n, "strong") ? rgb(120, 130, 160)
                                                                                 : rgb(140, 80, 170));
        return st;
    }

    // Effects, marks and the road arrows.
    if (has(n, "blood_explosion")) {
        // Tested before plain explosions, whose word this name also contains. Variant 1 makes
        // paintBurst draw drops instead of stars.
        st.kind = ArtKind::Burst;
        st.variant = 1;
        st.frame = numberIn(n, "explosion", 1);
        st.fill = rgb(190, 20, 20);
        return st;
    }
    if (has(n, "explosion")) {
        st.kind = ArtKind::Burst;
        // Without a number it counts as frame 3, a burst already well grown at 0.68 of full size.
        st.frame = numberIn(n, "explosion", 3);
        st.fill = has(n, "black") ? rgb(90, 70, 60) : rgb(245, 130, 30);
        return st;
    }
    if (has(n, "smoke")) {
        st.kind = ArtKind::Smoke;
        st.fill = rgb(150, 150, 150, 200);
        return st;
    }
    if (has(n, "blood") || has(n, "decal")) {
        st.kind = ArtKind::Splat;
        st.variant = numberIn(n, {}, 1);
        st.fill = rgb(120, 10, 10, 210);
        return st;
    }
    if (startsWith(n, "black")) {
        st.kind = ArtKind::Splat;
        st.variant = numberIn(n, {}, 1);
        st.fill = rgb(25, 20, 15, 170);
        return st;
    }
    if (startsWith(n, "cursor")) {
        st.kind = ArtKind::Cursor;
        st.variant = numberIn(n, "cursor", 1);
        st.fill = rgb(255, 215, 40);
        return st;
    }

    // The HUD.
    if (startsWith(n, "btn_")) {
        // Only names with the underscore become round buttons; a camel-case one such as
        // "btnQualityHD" goes on to the wide buttons near the end.
        st.kind = ArtKind::RoundButton;
        st.highlighted = endsWith(n, "_i") || has(n, "blink");
        st.fill = st.highlighted ? rgb(240, 190, 40) : rgb(45, 95, 160);
        st.label = hudSign(n);
        st.labelBox = {0.2f, 0.2f, 0.8f, 0.8f};
        st.labelColor = st.highlighted ? rgb(40, 30, 10) : rgb(255, 255, 255);
        return st;
    }
    if (has(n, "progressbar") || has(n, "progress")) {
        st.kind = ArtKind::Progress;
        // 0 marks the hollow frame. Bars with a colour are held at 1 or above, because paint uses
        // variant - 1 as an index.
        st.variant = has(n, "border") ? 0 : std::max(1, numberIn(n, "upgrade", 1));
        st.fill = rgb(80, 200, 80);
        return st;
    }
    if (n == "bar" || startsWith(n, "bar_") || endsWith(n, "_bar")) {
        st.kind = ArtKind::Bar;
        // The alpha carries meaning: paint takes an opaque bar for a unit's health bar and a
        // translucent one for a HUD strip. Making the strip colour opaque would give it the wrong
        // border.
        st.fill = n == "bar" ? rgb(255, 255, 255) : rgb(20, 28, 40, 215);
        return st;
    }
    // Must stay above the panel test, which would otherwise match "panel_button" too.
    if (has(n, "panel_button") || n == "button_up" || n == "button_down") {
        st.kind = ArtKind::Button;
        st.fill = rgb(70, 90, 120);
        return st;  // their words are the game's labels over them
    }
    // A plate whose name also holds "ring" is left for the ring test below, where it becomes the
    // ring's backing disc.
    if (has(n, "panel") || (has(n, "plate") && !has(n, "ring"))) {
        st.kind = ArtKind::Panel;
        st.variant = has(n, "plate") ? 1 : 0;
        st.fill = has(n, "plate") ? rgb(45, 60, 80, 235) : rgb(18, 26, 38, 225);
        if (has(n, "about")) {
            // It covers the menu: the buttons behind it must not show through.
            st.fill.a = 255;
            st.label = "TOWER DEFENCE\nDefend the roads with six kinds of tower.\nPress to close.";
            st.labelBox = {0.08f, 0.2f, 0.92f, 0.8f};
        }
        return st;
    }

    // Menus.
    if (has(n, "ring")) {
        st.kind = ArtKind::Ring;
        st.variant = has(n, "plate") ? 1 : 0;
        st.fill = st.variant ? rgb(30, 40, 60, 230) : rgb(220, 180, 60);
        return st;
    }
    // The level select's marks under each card.
    if (n == "award_health" || n == "award_score") {
        st.kind = ArtKind::AwardIcon;
        st.variant = n == "award_score" ? 1 : 0;
        return st;
    }
    if (n == "award_easy" || n == "award_medium" || n == "award_hard") {
        st.kind = ArtKind::Button;
        st.fill = buttonColor(n);
        // Cuts off the six characters of "award_", so "award_easy" is labelled "EASY".
        st.label = buttonWord(n.substr(6));
        return st;
    }
    if (has(n, "map_border") || has(n, "level_icon") || has(n, "map_icon")) {
        st.kind = ArtKind::LevelIcon;
        return st;
    }
    // Comes before the general button test and covers whole-screen pictures. The label box set
    // here is the usual title place; the two branches that move it do so together with their text,
    // and other backgrounds stay without a label.
    if (endsWith(n, "_bg") || has(n, "background") || has(n, "splash") || has(n, "main-hd") || startsWith(n, "bg")) {
        st.kind = ArtKind::Background;
        st.variant = static_cast<int>(hashOf(n) % 3u);
        st.fill = has(n, "level") ? rgb(22, 48, 40) : has(n, "loading") ? rgb(20, 22, 40) : rgb(18, 34, 62);
        st.labelBox = {0.1f, 0.84f, 0.9f, 0.96f};
        if (has(n, "main-hd")) {
            st.label = "TOWER DEFENCE";
            st.labelBox = {0.1f, 0.42f, 0.9f, 0.58f};
        } else if (startsWith(n, "menu")) {
            st.label = "TOWER DEFENCE";
        } else if (startsWith(n, "level")) {
            st.label = "SELECT A MAP";
            st.labelBox = {0.22f, 0.87f, 0.62f, 0.95f};
        }
        st.labelColor = rgb(255, 225, 120);
        return st;
    }
    if (has(n, "_but") || startsWith(n, "btn") || has(n, "button")) {
        st.kind = ArtKind::Button;
        st.fill = buttonColor(n);
        // Uses the name in its original case, because buttonWord needs the capitals to find the
        // words: from "btnQualityHD" it makes "QUALITY HD", but from the lower-cased name it could
        // make only "BTNQUALITYHD".
        st.label = buttonWord(spriteName);
        return st;
    }

    (void)col;
    // Whatever no test claimed becomes a plate in a colour taken from its name, labelled with the
    // full name, so an unrecognised sprite can be identified on screen.
    st.kind = ArtKind::Tile;
    st.fill = nameColor(spriteName);
    st.label = std::string(spriteName);
    return st;
}

// Paints the kind first, then a dark rim for small moving things, then frost. Frost has to come
// last to lie over the rim as well. Sizes below 1 are raised by Canvas, and a style that draws
// nothing yields a transparent picture.
Image paint(const ArtStyle& st, int width, int height) {
    Canvas cv(width, height);
    const float W = cv.W(), H = cv.H(), S = cv.S();
    const P mid{W * 0.5f, H * 0.5f};
    switch (st.kind) {
        case ArtKind::Solid:
            cv.fillAll([&](float, float) { return st.fill; });
            break;
        case ArtKind::Tile:
            plate(cv, st.fill, 0.12f, st.pressed, st.dimmed);
            break;
        case ArtKind::Background: {
            const Color32 top = shade(st.fill, 1.5f), bottom = shade(st.fill, 0.6f);
            cv.fillAll([&](float u, float v) {
                // v is 1 at the top, so the lighter colour is at the top and the darker one at the
                // bottom.
                Color32 c = mix(bottom, top, v);
                // Faint diagonal stripes give the eye something to hold.
                const float stripe = std::fmod(u * 9.0f + v * 6.0f, 1.0f);
                if (stripe < 0.08f) c = shade(c, 1.12f);
                return c;
            });
            break;
        }
        case ArtKind::Button:
            plate(cv, st.fill, 0.3f, st.pressed, st.dimmed);
            break;
        case ArtKind::RoundButton:
            cv.circle(mid, S * 0.48f, shade(st.fill, 0.5f));
            cv.circle(mid, S * 0.42f, st.pressed ? shade(st.fill, 0.8f) : st.fill);
            cv.circle({mid.x, mid.y + S * 0.14f}, S * 0.22f, withAlpha(rgb(255, 255, 255), 40));
            break;
        case ArtKind::TowerIcon: {
            plate(cv, st.dimmed ? rgb(60, 60, 60) : rgb(40, 60, 90), 0.16f, false, st.dimmed);
            // The gun is painted on its own canvas, 70 percent of the size, so the turret painters
            // can keep using fractions of a whole picture.
            Canvas inner(width * 7 / 10, height * 7 / 10);
            if (st.variant == 3)
                paintCoil(inner, st.fill);
            else
                paintTurret(inner, st.variant, st.dimmed ? grey(st.fill) : st.fill, 0, false);
            // Centred, then raised by a twentieth of the height: at 100 by 100 the inner picture
            // is 70 wide and starts at x = 15, y = 20.
            const int ox = (width - inner.img.width) / 2, oy = (height - inner.img.height) / 2 + height / 20;
            for (int y = 0; y < inner.img.height; ++y)
                for (int x = 0; x < inner.img.width; ++x) {
                    const Color32 c = inner.img.at(x, y);
                    if (c.a == 0 || !cv.img.contains(x + ox, y + oy)) continue;
                    const float a = c.a / 255.0f;
                    Color32& d = cv.img.at(x + ox, y + oy);
                    // The gun's alpha serves as the mixing weight and its colour is made opaque
                    // first, so the plate's own alpha is not lowered under soft edges. A dimmed
                    // icon shows the gun at half strength.
                    d = mix(d, withAlpha(c, 255), st.dimmed ? a * 0.5f : a);
                }
            break;
        }
        case ArtKind::Lock:
            paintLock(cv, true);
            break;
        case ArtKind::Panel:
            // A plate inside a panel is a plain inset: the tower panel's
            // words start a little left of it, so a rim would cut through them.
            if (st.variant == 1) {
                cv.roundRect({0, 0}, {W, H}, S * 0.06f, st.fill);
                break;
            }
            cv.roundRect({0, 0}, {W, H}, S * 0.06f, shade(st.fill, 1.8f));
            cv.roundRect({S * 0.015f + 1, S * 0.015f + 1}, {W - S * 0.015f - 1, H - S * 0.015f - 1}, S * 0.05f,
                         st.fill);
            break;
        case ArtKind::Bar:
            cv.fillAll([&](float u, float v) {
                // Relies on classify giving only the unit's bar full alpha.
                if (st.fill.a == 255) {
                    // A unit's health bar is tinted by the game: a dark
                    // edge keeps every colour of it readable on sand and grass.
                    const float eu = std::min(0.25f, 1.0f / W), ev = std::min(0.25f, 1.0f / H);
                    // The border is one pixel wide, but at most a quarter of the bar. At a height
                    // of 3 the pixel centres are at 1/6, 1/2 and 5/6, so the middle row keeps its
                    // colour between two dark ones.
                    const bool edge = u < eu || u > 1.0f - eu || v < ev || v > 1.0f - ev;
                    return edge ? rgb(20, 20, 20) : st.fill;
                }
                // The HUD strips: a lighter rim along their long edges.
                return v < 0.06f || v > 0.94f ? rgb(120, 150, 190, 230) : st.fill;
            });
            break;
        case ArtKind::Progress:
            if (st.variant == 0) {
                const float t = std::max(1.5f, H * 0.14f);
                cv.roundRect({0, 0}, {W, H}, H * 0.4f, rgb(230, 230, 230));
                cv.roundRect({t, t}, {W - t, H - t}, H * 0.3f, rgb(0, 0, 0, 0));
                // Stores the clear pixels directly, since blending a transparent colour over the
                // white plate would leave the white in place.
                for (int y = 0; y < cv.img.height; ++y)  // hollow: only the frame shows
                    for (int x = 0; x < cv.img.width; ++x)
                        if (x >= t && x < W - t && y >= t && y < H - t) cv.img.at(x, y) = rgb(0, 0, 0, 0);
            } else {
                const Color32 levels[] = {rgb(80, 200, 80), rgb(230, 200, 50), rgb(240, 120, 40), rgb(80, 160, 240)};
                // After the fourth colour the list starts again, so upgrade 5 looks like upgrade
                // 1.
                cv.roundRect({0, 0}, {W, H}, H * 0.4f, levels[(st.variant - 1) % 4]);
            }
            break;
        case ArtKind::Ring:
            if (st.variant == 1) {
                cv.circle(mid, S * 0.48f, st.fill);
                cv.ring(mid, S * 0.46f, S * 0.02f, rgb(120, 140, 180));
            } else {
                cv.ring(mid, S * 0.4f, S * 0.06f, st.fill);
                for (int i = 0; i < 8; ++i) {
                    // An eighth of a turn per dot, starting at the top; the first is red, which
                    // makes the ring's rotation visible.
                    const float a = 0.785398f * static_cast<float>(i);
                    cv.circle({mid.x + S * 0.4f * std::sin(a), mid.y + S * 0.4f * std::cos(a)}, S * 0.05f,
                              i == 0 ? rgb(255, 90, 60) : shade(st.fill, 1.3f));
                }
            }
            break;
        case ArtKind::LevelIcon:
            paintLevelIcon(cv);
            break;
        case ArtKind::AwardIcon:
            paintAwardIcon(cv, st.variant);
            break;
        case ArtKind::Ground:
            cv.fillAll([&](float u, float v) {
                // Splits the picture into 64 by 48 patches and hashes each patch's coordinates, so
                // its pixels share one tone and the pattern is the same on each run. The factor
                // runs from 0.92 to 1.07, a little darker to a little lighter.
                const std::uint32_t h = hashOf(std::to_string(static_cast<int>(u * 64)) + "," +
                                               std::to_string(static_cast<int>(v * 48)));
                return shade(st.fill, 0.92f + static_cast<float>(h % 16u) / 100.0f);
            });
            break;
        case ArtKind::GridOverlay:
            cv.fillAll([&](float u, float v) {
                // 32 by 24 cells; the first 6 percent of a cell on its left and lower side is
                // line, the rest is left clear so the map shows through.
                const float gx = std::fmod(u * 32.0f, 1.0f), gy = std::fmod(v * 24.0f, 1.0f);
                return gx < 0.06f || gy < 0.06f ? st.fill : rgb(0, 0, 0, 0);
            });
            break;
        case ArtKind::Plane:
            paintPlane(cv, st.fill, st.frame, false);
            break;
        case ArtKind::Shadow:
            paintPlane(cv, st.fill, 0, true);
            break;
        case ArtKind::Tank:
            paintTank(cv, st.fill, st.frame);
            break;
        case ArtKind::Car:
            paintCar(cv, st.fill, false);
            break;
        case ArtKind::Truck:
            paintCar(cv, st.fill, true);
            break;
        case ArtKind::Walker:
            paintWalker(cv, st.fill, st.frame);
            break;
        case ArtKind::Soldier:
            paintSoldier(cv, st.fill, st.frame);
            break;
        case ArtKind::Carrier:
            paintCarrier(cv, st.fill, st.frame);
            break;
        case ArtKind::Turret:
            paintTurret(cv, st.variant, st.fill, st.level, st.firing);
            break;
        case ArtKind::TowerBase:
            paintBase(cv, st.fill, st.level);
            break;
        case ArtKind::Coil:
            paintCoil(cv, st.fill);
            break;
        case ArtKind::Rocket:
            // Rockets fly along their long side, +x.
            cv.polygon({{W * 0.05f, H * 0.2f}, {W * 0.2f, H * 0.35f}, {W * 0.2f, H * 0.65f}, {W * 0.05f, H * 0.8f}},
                       rgb(200, 60, 50));
            cv.capsule({W * 0.15f, mid.y}, {W * 0.85f, mid.y}, H * 0.22f, st.fill);
            cv.polygon({{W * 0.8f, H * 0.3f}, {W * 0.99f, mid.y}, {W * 0.8f, H * 0.7f}}, rgb(200, 60, 50));
            break;
        case ArtKind::Shell:
            cv.circle(mid, S * 0.4f, st.fill);
            cv.circle({mid.x - S * 0.12f, mid.y + S * 0.12f}, S * 0.12f, shade(st.fill, 1.6f));
            break;
        case ArtKind::Spark: {
            // A hit's flash shrinks over its frames; its last frame, which
            // the spark shows once its animation is over, is empty.
            if (st.frame >= 3) break;
            const float k = st.frame == 2 ? 0.6f : 1.0f;
            // Frame 1 is a full-size star with five spikes; frame 2 has six, is turned further and
            // is drawn at 0.6 of the size.
            cv.star(mid, S * 0.48f * k, S * 0.16f * k, 4 + st.frame, 0.3f * st.frame, st.fill);
            cv.circle(mid, S * 0.12f * k, rgb(255, 255, 255));
            break;
        }
        case ArtKind::Burst:
            paintBurst(cv, st.fill, st.frame, st.variant == 1);
            break;
        case ArtKind::Smoke:
            for (int i = 0; i < 5; ++i) {
                const float a = 1.3f * static_cast<float>(i);
                cv.circle({mid.x + S * 0.18f * std::sin(a), mid.y + S * 0.18f * std::cos(a)}, S * 0.22f,
                          withAlpha(st.fill, 90));
            }
            break;
        case ArtKind::Splat:
            paintSplat(cv, st.fill, st.variant);
            break;
        case ArtKind::Cursor: {
            // A double chevron pointing up, the way the road runs.
            const Color32 edge = rgb(60, 40, 0, 220);
            // Two chevrons one above the other; the upper one ends at 0.48 + 0.48 = 0.96 of the
            // height.
            for (float v : {0.12f, 0.48f}) {
                const std::vector<P> chev{{W * 0.1f, H * v},          {W * 0.5f, H * (v + 0.32f)},
                                          {W * 0.9f, H * v},          {W * 0.9f, H * (v + 0.16f)},
                                          {W * 0.5f, H * (v + 0.48f)}, {W * 0.1f, H * (v + 0.16f)}};
                cv.polygon(chev, edge);
                std::vector<P> inner;
                // Shrinks the outline to 85 percent towards the middle of its base line and lifts
                // it a little, which leaves a dark border around it. The lower left corner moves
                // from 0.1 to 0.16 of the width.
                for (P q : chev) inner.push_back({mid.x + (q.x - mid.x) * 0.85f, H * v + (q.y - H * v) * 0.85f + H * 0.03f});
                cv.polygon(inner, st.fill);
            }
            break;
        }
    }
    // Vehicles, guns and what they fire get a dark rim, so that even a few
    // pixels across they stand out on grass and road alike.
    const bool rimmed = st.kind == ArtKind::Plane || st.kind == ArtKind::Tank || st.kind == ArtKind::Car ||
                        st.kind == ArtKind::Truck || st.kind == ArtKind::Walker || st.kind == ArtKind::Soldier ||
                        st.kind == ArtKind::Carrier || st.kind == ArtKind::Turret ||
                        st.kind == ArtKind::TowerBase || st.kind == ArtKind::Coil || st.kind == ArtKind::Rocket;
    if (rimmed) {
        // The rim grows with the picture: one pixel up to a shorter side of 47, three at 72.
        const int t = std::max(1, static_cast<int>(S / 24.0f));
        // Neighbours are read from a copy. Reading the picture being changed would take fresh rim
        // pixels for part of the drawing, and the rim would creep on across the image.
        const Image src = cv.img;
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                // Pixels at least half opaque count as the drawing and are kept. The others turn
                // dark if such a pixel lies within t in both directions, which also replaces the
                // faint antialiased edge.
                if (src.at(x, y).a >= 128) continue;
                bool near = false;
                for (int dy = -t; dy <= t && !near; ++dy)
                    for (int dx = -t; dx <= t && !near; ++dx)
                        near = src.contains(x + dx, y + dy) && src.at(x + dx, y + dy).a >= 128;
                if (near) cv.img.at(x, y) = rgb(15, 15, 15, 230);
            }
    }
    // Shadows are left out because the flag comes from the name alone: "air101_ice_shadow" is
    // marked frozen too, and streaks would light up its black shape.
    if (st.frozen && st.kind != ArtKind::Shadow) {
        // Frost: pale streaks over the unit's own picture.
        for (int y = 0; y < cv.img.height; ++y)
            for (int x = 0; x < cv.img.width; ++x) {
                Color32& c = cv.img.at(x, y);
                // Pixels with equal x + y lie on one diagonal, so this gives slanted lines, ten
                // pixels apart at a shorter side of 60 and never closer than three. The frost
                // colour takes the pixel's own alpha, so the outline does not change.
                if (c.a > 0 && (x + y) % std::max(3, static_cast<int>(S / 6)) == 0) c = mix(c, rgb(240, 250, 255, c.a), 0.6f);
            }
    }
    // The image is a member of cv, not a local variable of its own, so without the explicit move
    // the return would copy all its pixels.
    return std::move(cv.img);
}

}  // namespace eng::desktop
