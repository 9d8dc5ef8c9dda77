#include "platform/desktop/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "platform/desktop/window.h"
#include "platform/log.h"
#include "platform/sprites.h"

namespace eng::desktop {

namespace {

// Vertices handed to the renderer in one call at most.
constexpr std::size_t kMaxBatchVertices = 60000;
// Turned pictures on the software renderer: made at this many angles.
constexpr int kTurnSteps = 72;
constexpr float kTurnStep = 6.28318530718f / static_cast<float>(kTurnSteps);
// Quads wider or taller than this on screen are drawn in tiles.
constexpr float kMaxTilePixels = 128.0f;
// Placeholder pictures are drawn at a power of two between these on their
// longer side, the smallest that covers their size on screen.
constexpr int kMinPicture = 16;
constexpr int kMaxPicture = 1024;
// Cached textures not used for this many frames go once their cache is full.
constexpr std::size_t kTextCacheSize = 600;
// Placeholder pictures (each size and angle one) kept before the unused go.
constexpr std::size_t kPictureCacheSize = 3000;
constexpr std::int64_t kKeepFrames = 120;
// DejaVu's line height is about 1.17 times its point size.
constexpr float kFontHeightPerPoint = 1.17f;
// Pictures at their on-screen size (software renderer): none larger than
// this, and past this many pixels in all, those not shown last frame go.
constexpr float kMaxSizedCopySide = 4096.0f;
constexpr std::int64_t kMaxSizedCopyPixels = 4 * 1024 * 1024;
constexpr std::size_t kSizedCopiesPixels = 8u * 1024u * 1024u;
constexpr std::size_t kSizedEntries = 20000;
// Lines at most this many pixels wide are drawn as one-pixel lines side by
// side on the software renderer: its triangles go through a slow per-pixel
// path, its lines are plain.
constexpr float kThinLinePixels = 3.0f;

SDL_Color toColor(Color c) {
    auto ch = [](float v) {
        if (!(v > 0.0f)) return static_cast<Uint8>(0);  // also NaN
        if (v >= 1.0f) return static_cast<Uint8>(255);
        return static_cast<Uint8>(v * 255.0f + 0.5f);
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

std::uint32_t packed(SDL_Color c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | std::uint32_t{c.a};
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float dist(SDL_FPoint a, SDL_FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool finite(SDL_FPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Within a million pixels of the screen: the renderer takes whole pixels of
// int, so nothing farther (nor what is not a number) goes to it as a point.
bool onCanvas(SDL_FPoint p) { return std::fabs(p.x) < 1.0e6f && std::fabs(p.y) < 1.0e6f; }

// Image rows run bottom-up, surfaces top-down. ARGB8888: the software
// renderer blends that onto the screen several times faster than the
// other orders.
SDL_Surface* surfaceOf(const Image& img) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < img.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        const int src = img.height - 1 - y;
        for (int x = 0; x < img.width; ++x) {
            const Color32 c = img.at(x, src);
            row[x] = (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
        }
    }
    return s;
}

bool opaqueImage(const Image& img) {
    for (const Color32& c : img.pixels)
        if (c.a != 255) return false;
    return true;
}

int ceilPow2(float v) {
    int p = kMinPicture;
    while (p < kMaxPicture && static_cast<float>(p) < v) p *= 2;
    return p;
}

// The shape of a picture on screen, in quarter steps of log2 of its aspect.
int aspectStep(float w, float h) {
    if (!(w > 0.0f) || !(h > 0.0f)) return 0;
    return std::clamp(static_cast<int>(std::lround(std::log2(w / h) * 4.0f)), -24, 24);
}

}  // namespace

std::vector<std::filesystem::path> defaultFontPaths() {
    std::vector<std::filesystem::path> out;
    if (const char* env = std::getenv("TD_FONT"); env && *env) out.emplace_back(env);
    out.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    out.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    out.emplace_back("/usr/share/fonts/TTF/DejaVuSans-Bold.ttf");
    out.emplace_back("/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf");
    return out;
}

struct FrameRenderer::Batch {
    SDL_Renderer* renderer;
    int* calls;
    bool library;  // hand the calls to the renderer library (setLibraryDrawing)
    FrameRenderer* owner = nullptr;  // for pictures at their on-screen size
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void flush() {
        if (!indices.empty()) {
            if (library)
                SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                                   indices.data(), static_cast<int>(indices.size()));
            ++*calls;
        }
        vertices.clear();
        indices.clear();
    }
    void use(SDL_Texture* t, std::size_t more) {
        if (t != texture || vertices.size() + more > kMaxBatchVertices) {
            flush();
            texture = t;
        }
    }
    // Corners in order round the edge. Large quads go in tiles: SDL's
    // software renderer maps a texture across a triangle hundreds of pixels
    // wide with visible errors (a stray copy of part of the picture), and
    // tiles cost a hardware renderer nothing.
    void quad(SDL_Texture* t, const SDL_FPoint p[4], const SDL_FPoint uv[4], const SDL_Color c[4]) {
        // The software renderer takes corners in fixed point: none farther
        // than a million pixels goes to it.
        for (int i = 0; i < 4; ++i)
            if (!(copyRects ? onCanvas(p[i]) : finite(p[i]))) return;
        const float w = std::max(dist(p[0], p[1]), dist(p[3], p[2]));
        const float h = std::max(dist(p[1], p[2]), dist(p[0], p[3]));
        const int nx = std::clamp(static_cast<int>(std::ceil(w / kMaxTilePixels)), 1, 64);
        const int ny = std::clamp(static_cast<int>(std::ceil(h / kMaxTilePixels)), 1, 64);
        if (nx > 1 || ny > 1) {
            tiled(t, p, uv, c, nx, ny);
            return;
        }
        use(t, 4);
        const int b = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i) vertices.push_back({p[i], c[i], uv[i]});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(b + i);
    }
    void tiled(SDL_Texture* t, const SDL_FPoint p[4], const SDL_FPoint uv[4], const SDL_Color c[4], int nx, int ny) {
        // Bilinear over the quad: s runs from corner 0 to 1, r from 0 to 3.
        auto lerpP = [](SDL_FPoint a, SDL_FPoint b, float k) { return SDL_FPoint{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k}; };
        auto lerpC = [](SDL_Color a, SDL_Color b, float k) {
            auto ch = [k](Uint8 x, Uint8 y) { return static_cast<Uint8>(x + (y - x) * k + 0.5f); };
            return SDL_Color{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
        };
        auto at = [&](const auto& v, float s, float r, auto lerp) { return lerp(lerp(v[0], v[1], s), lerp(v[3], v[2], s), r); };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const float s0 = static_cast<float>(i) / nx, s1 = static_cast<float>(i + 1) / nx;
                const float r0 = static_cast<float>(j) / ny, r1 = static_cast<float>(j + 1) / ny;
                const SDL_FPoint tp[4] = {at(p, s0, r0, lerpP), at(p, s1, r0, lerpP), at(p, s1, r1, lerpP), at(p, s0, r1, lerpP)};
                const SDL_FPoint tu[4] = {at(uv, s0, r0, lerpP), at(uv, s1, r0, lerpP), at(uv, s1, r1, lerpP), at(uv, s0, r1, lerpP)};
                const SDL_Color tc[4] = {at(c, s0, r0, lerpC), at(c, s1, r0, lerpC), at(c, s1, r1, lerpC), at(c, s0, r1, lerpC)};
                use(t, 4);
                const int b = static_cast<int>(vertices.size());
                for (int k = 0; k < 4; ++k) vertices.push_back({tp[k], tc[k], tu[k]});
                for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(b + k);
            }
    }
    void quad(SDL_Texture* t, const SDL_FPoint p[4], const SDL_FPoint uv[4], SDL_Color c) {
        const SDL_Color cs[4] = {c, c, c, c};
        quad(t, p, uv, cs);
    }

    // A whole picture in one colour, corners as for quad() with the
    // picture's bottom left first. On the software renderer an upright
    // rectangle is copied instead: its blitter is many times faster than its
    // triangles, and without blending for an opaque picture faster still.
    bool copyRects = false;
    float canvasW = 0.0f, canvasH = 0.0f;  // the screen drawn into, pixels
    // The window's own surface, which the software renderer draws into,
    // and the letterboxed screen on it; null when drawing off screen.
    SDL_Surface* screen = nullptr;
    SDL_Rect viewport{};
    const std::unordered_set<SDL_Texture*>* opaque = nullptr;
    void picture(SDL_Texture* t, const SDL_FPoint p[4], SDL_Color c) {
        static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        if (copyRects && t && upright(p)) {
            const float x0 = std::min(p[0].x, p[2].x), y0 = std::min(p[0].y, p[2].y);
            const SDL_FRect dst{x0, y0, std::fabs(p[2].x - p[0].x), std::fabs(p[2].y - p[0].y)};
            if (!(dst.w > 0.0f) || !(dst.h > 0.0f)) return;
            int flip = SDL_FLIP_NONE;
            if (p[1].x < p[0].x) flip |= SDL_FLIP_HORIZONTAL;
            if (p[3].y > p[0].y) flip |= SDL_FLIP_VERTICAL;
            // The picture at the size it lands at (as SDL rounds the
            // rectangle) and in its colour, copied straight onto the screen.
            const bool sizable = owner && screen && dst.w <= kMaxSizedCopySide && dst.h <= kMaxSizedCopySide;
            SDL_Surface* sized = nullptr;
            if (library && sizable)
                sized = owner->sizedPicture(t, static_cast<int>(dst.w), static_cast<int>(dst.h), flip, packed(c),
                                            screen->format->format);
            // A scaled copy reaching past the screen's edge is scaled whole
            // into a scratch picture of its size first: that one goes as
            // triangles, which the renderer clips.
            const bool inside = dst.x >= 0.0f && dst.y >= 0.0f && dst.x + dst.w <= canvasW && dst.y + dst.h <= canvasH;
            if (sized || inside || (!library && sizable)) {
                flush();
                texture = nullptr;
                ++*calls;
                if (!library) return;
                if (sized) {
                    // What the renderer was given before lands first; it
                    // sets its own clipping again when it next draws.
                    SDL_RenderFlush(renderer);
                    SDL_SetClipRect(screen, &viewport);
                    SDL_Rect at{static_cast<int>(dst.x) + viewport.x, static_cast<int>(dst.y) + viewport.y, sized->w,
                                sized->h};
                    SDL_BlitSurface(sized, nullptr, screen, &at);
                    return;
                }
                SDL_SetTextureColorMod(t, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(t, c.a);
                SDL_SetTextureBlendMode(t, c.a == 255 && opaque && opaque->count(t) ? SDL_BLENDMODE_NONE
                                                                                    : SDL_BLENDMODE_BLEND);
                // The plain copy where it serves: the software renderer's
                // flipping copy goes through a scratch surface.
                if (flip == SDL_FLIP_NONE)
                    SDL_RenderCopyF(renderer, t, nullptr, &dst);
                else
                    SDL_RenderCopyExF(renderer, t, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
                return;
            }
        }
        quad(t, p, kUv, c);
    }
    // A one-pixel polyline in one colour (the software renderer's lines).
    void polyline(const SDL_FPoint* points, int count, SDL_Color c) {
        flush();
        texture = nullptr;
        ++*calls;
        if (!library) return;
        SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderDrawLinesF(renderer, points, count);
    }
    // The corners make a rectangle with sides along the screen's axes.
    static bool upright(const SDL_FPoint p[4]) {
        const float eps = 0.01f;
        return std::fabs(p[0].y - p[1].y) < eps && std::fabs(p[3].y - p[2].y) < eps && std::fabs(p[0].x - p[3].x) < eps &&
               std::fabs(p[1].x - p[2].x) < eps;
    }
};

std::size_t FrameRenderer::SizedKeyHash::operator()(const SizedKey& k) const {
    return std::hash<const void*>()(k.source) ^ (static_cast<std::size_t>(k.width) * 1000003u) ^
           (static_cast<std::size_t>(k.height) << 24) ^ (static_cast<std::size_t>(k.flip) << 44) ^
           (static_cast<std::size_t>(k.color) * 0x9e3779b97f4a7c15ull);
}

std::size_t FrameRenderer::ArtKeyHash::operator()(const ArtKey& k) const {
    return std::hash<const void*>()(k.collection) ^ (static_cast<std::size_t>(k.sprite) * 1000003u) ^
           (static_cast<std::size_t>(k.bucket) << 40);
}

FrameRenderer::FrameRenderer(Window& window, Log& log, const std::filesystem::path& fontPath)
    : window_(window), log_(log) {
    if (TTF_Init() == 0) {
        ttfStarted_ = true;
        std::vector<std::filesystem::path> tries;
        if (!fontPath.empty()) tries.push_back(fontPath);
        for (auto& p : defaultFontPaths()) tries.push_back(p);
        for (const auto& p : tries) {
            std::error_code ec;
            if (!std::filesystem::exists(p, ec)) continue;
            font_ = TTF_OpenFont(p.c_str(), 24);
            if (font_) break;
        }
    }
    if (!font_)
        log_.warning("no font found (install fonts-dejavu-core, or set TD_FONT to a .ttf file): text is not drawn");
    Uint32 px = 0xffffffffu;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(&px, 1, 1, 32, 4, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        white_ = SDL_CreateTextureFromSurface(window_.renderer(), s);
        SDL_FreeSurface(s);
    }
}

FrameRenderer::~FrameRenderer() {
    for (auto& [k, e] : sized_)
        if (e.surface) SDL_FreeSurface(e.surface);
    for (auto& [k, e] : art_) SDL_DestroyTexture(e.texture);
    for (auto& [k, t] : named_) SDL_DestroyTexture(t);
    for (auto& [k, e] : pixels_) SDL_DestroyTexture(e.texture);
    for (auto& [k, e] : texts_) SDL_DestroyTexture(e.texture);
    if (white_) SDL_DestroyTexture(white_);
    if (font_) TTF_CloseFont(font_);
    if (ttfStarted_) TTF_Quit();
}

// Pictures -------------------------------------------------------------------

SDL_Texture* FrameRenderer::makeTexture(SDL_Surface* surface, bool opaque) {
    if (!surface) return nullptr;
    // An opaque picture on the software renderer in the screen's own format
    // is copied onto it as whole rows.
    SDL_Surface* converted = nullptr;
    if (opaque && window_.rendererName() == "software")
        converted = SDL_ConvertSurfaceFormat(surface, SDL_GetWindowPixelFormat(window_.sdlWindow()), 0);
    SDL_Texture* t = SDL_CreateTextureFromSurface(window_.renderer(), converted ? converted : surface);
    if (converted) SDL_FreeSurface(converted);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (opaque) opaque_.insert(t);
    return t;
}

void FrameRenderer::writeLabel(SDL_Surface* surface, const ArtStyle& style) {
    if (!font_ || style.label.empty() || !surface) return;
    const float bw = (style.labelBox.x1 - style.labelBox.x0) * static_cast<float>(surface->w);
    const float bh = (style.labelBox.y1 - style.labelBox.y0) * static_cast<float>(surface->h);
    if (bw < 4.0f || bh < 4.0f) return;
    const int lines = 1 + static_cast<int>(std::count(style.label.begin(), style.label.end(), '\n'));
    int pt = std::clamp(static_cast<int>(bh / static_cast<float>(lines) / kFontHeightPerPoint * 0.85f), 4, 200);
    TTF_SetFontWrappedAlign(font_, TTF_WRAPPED_ALIGN_CENTER);
    // Shrink until the words fit across the box.
    for (int tries = 0; tries < 3; ++tries) {
        TTF_SetFontSize(font_, pt);
        int w = 0, h = 0;
        if (lines == 1 && TTF_SizeUTF8(font_, style.label.c_str(), &w, &h) == 0 && w > bw) {
            pt = std::max(4, static_cast<int>(static_cast<float>(pt) * bw / static_cast<float>(w)));
            continue;
        }
        break;
    }
    TTF_SetFontSize(font_, pt);
    const SDL_Color fg{style.labelColor.r, style.labelColor.g, style.labelColor.b, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(font_, style.label.c_str(), fg, 0);
    const int outline = std::max(1, pt / 16);
    TTF_SetFontOutline(font_, outline);
    SDL_Surface* shadow = TTF_RenderUTF8_Blended_Wrapped(font_, style.label.c_str(), SDL_Color{0, 0, 0, 200}, 0);
    TTF_SetFontOutline(font_, 0);
    if (text) {
        float scale = std::min(1.0f, std::min(bw / static_cast<float>(text->w), bh / static_cast<float>(text->h)));
        const int tw = static_cast<int>(static_cast<float>(text->w) * scale);
        const int th = static_cast<int>(static_cast<float>(text->h) * scale);
        const int cx = static_cast<int>((style.labelBox.x0 + style.labelBox.x1) * 0.5f * static_cast<float>(surface->w));
        const int cy = static_cast<int>((1.0f - (style.labelBox.y0 + style.labelBox.y1) * 0.5f) * static_cast<float>(surface->h));
        if (shadow) {
            SDL_Rect sd{cx - tw / 2 - outline, cy - th / 2 - outline, tw + 2 * outline, th + 2 * outline};
            SDL_SetSurfaceBlendMode(shadow, SDL_BLENDMODE_BLEND);
            SDL_BlitScaled(shadow, nullptr, surface, &sd);
        }
        SDL_Rect d{cx - tw / 2, cy - th / 2, tw, th};
        SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(text, nullptr, surface, &d);
    }
    if (text) SDL_FreeSurface(text);
    if (shadow) SDL_FreeSurface(shadow);
}

SDL_Texture* FrameRenderer::pictureTexture(const ArtStyle& style, int w, int h) {
    const Image img = paint(style, w, h);
    SDL_Surface* s = surfaceOf(img);
    if (!s) return nullptr;
    writeLabel(s, style);
    SDL_Texture* t = makeTexture(s, opaqueImage(img));
    SDL_FreeSurface(s);
    return t;
}

namespace {
// Picture size: a power of two on the longer side, the screen's shape.
void pictureSize(float pixelsW, float pixelsH, int& w, int& h, int& bucket) {
    const float longest = std::max(pixelsW, pixelsH);
    const int side = ceilPow2(longest * 1.25f);
    const int step = aspectStep(pixelsW, pixelsH);
    const float aspect = std::exp2(static_cast<float>(step) / 4.0f);
    if (aspect >= 1.0f) {
        w = side;
        h = std::max(4, static_cast<int>(static_cast<float>(side) / aspect));
    } else {
        h = side;
        w = std::max(4, static_cast<int>(static_cast<float>(side) * aspect));
    }
    bucket = side * 64 + (step + 32);
}
}  // namespace

SDL_Texture* FrameRenderer::spriteTexture(const SpriteDraw& d, float pixelsW, float pixelsH) {
    if (d.texture && d.texture->pixels) return pixelTexture(d.texture);
    int w = 0, h = 0, bucket = 0;
    pictureSize(pixelsW, pixelsH, w, h, bucket);
    const ArtKey key{d.collection.get(), d.spriteId, bucket};
    auto it = art_.find(key);
    if (it != art_.end()) {
        it->second.lastUsed = frameNo_;
        return it->second.texture;
    }
    const ArtStyle style = classify(d.collectionName(), d.spriteName());
    SDL_Texture* t = pictureTexture(style, w, h);
    art_[key] = ArtEntry{std::static_pointer_cast<const void>(d.collection), t, frameNo_};
    return t;
}

SDL_Texture* FrameRenderer::turnedTexture(const SpriteDraw& d, float pixelsW, float pixelsH, int step, float& boxW,
                                          float& boxH) {
    int w = 0, h = 0, bucket = 0;
    pictureSize(pixelsW, pixelsH, w, h, bucket);
    const float a = static_cast<float>(step) * kTurnStep;
    const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    boxW = pixelsW * c + pixelsH * s;
    boxH = pixelsW * s + pixelsH * c;
    const ArtKey key{d.collection.get(), d.spriteId, bucket * kTurnSteps + step + 1};
    auto it = art_.find(key);
    if (it != art_.end()) {
        it->second.lastUsed = frameNo_;
        return it->second.texture;
    }

    // The upright picture turned by resampling (turned things are vehicles,
    // guns and effects, which carry no words).
    const Image flat = paint(classify(d.collectionName(), d.spriteName()), w, h);
    const int ow = std::max(1, static_cast<int>(std::ceil(static_cast<float>(w) * c + static_cast<float>(h) * s)));
    const int oh = std::max(1, static_cast<int>(std::ceil(static_cast<float>(w) * s + static_cast<float>(h) * c)));
    Image turned(ow, oh, Color32{0, 0, 0, 0});
    const float ca = std::cos(a), sa = std::sin(a);
    // Window rows run down: the picture's x axis points along (cos, sin),
    // its downward axis along (-sin, cos). Image rows run up, hence the flips.
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            const float ox = static_cast<float>(x) + 0.5f - ow * 0.5f;
            const float oy = (static_cast<float>(oh - 1 - y) + 0.5f) - oh * 0.5f;  // down from the centre
            const float sx = ox * ca + oy * sa + w * 0.5f - 0.5f;
            const float sy = -ox * sa + oy * ca + h * 0.5f - 0.5f;  // rows down in the flat picture
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const float fx = sx - x0, fy = sy - y0;
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const int xi = x0 + (k & 1), yi = y0 + (k >> 1);
                if (xi < 0 || yi < 0 || xi >= w || yi >= h) continue;
                const float wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                const Color32 p = flat.at(xi, h - 1 - yi);
                const float al = p.a / 255.0f * wgt;
                acc[0] += p.r * al, acc[1] += p.g * al, acc[2] += p.b * al, acc[3] += al;
            }
            if (acc[3] <= 0.0f) continue;
            turned.at(x, y) = Color32{static_cast<std::uint8_t>(std::min(255.0f, acc[0] / acc[3] + 0.5f)),
                                      static_cast<std::uint8_t>(std::min(255.0f, acc[1] / acc[3] + 0.5f)),
                                      static_cast<std::uint8_t>(std::min(255.0f, acc[2] / acc[3] + 0.5f)),
                                      static_cast<std::uint8_t>(std::min(255.0f, acc[3] * 255.0f + 0.5f))};
        }
    SDL_Texture* t = nullptr;
    if (SDL_Surface* surf = surfaceOf(turned)) {
        t = makeTexture(surf, false);
        SDL_FreeSurface(surf);
    }
    art_[key] = ArtEntry{std::static_pointer_cast<const void>(d.collection), t, frameNo_};
    return t;
}

SDL_Texture* FrameRenderer::namedTexture(const std::string& collection, const std::string& name, float pixelsW,
                                         float pixelsH) {
    const ArtStyle style = classify(collection, name);
    int w = 4, h = 4, bucket = 0;
    if (style.kind != ArtKind::Solid) pictureSize(pixelsW, pixelsH, w, h, bucket);
    const std::string key = collection + '\x1f' + name + '\x1f' + std::to_string(bucket);
    auto it = named_.find(key);
    if (it != named_.end()) return it->second;
    SDL_Texture* t = pictureTexture(style, w, h);
    named_[key] = t;
    return t;
}

SDL_Texture* FrameRenderer::pixelTexture(const TextureRef& ref) {
    auto it = pixels_.find(ref.get());
    if (it != pixels_.end()) {
        if (it->second.asset.lock() == ref) return it->second.texture;
        destroyTexture(it->second.texture);  // an old texture's address, reused
        pixels_.erase(it);
    }
    // Textures whose owners are gone leave the cache.
    for (auto i = pixels_.begin(); i != pixels_.end();)
        if (i->second.asset.expired()) {
            destroyTexture(i->second.texture);
            i = pixels_.erase(i);
        } else {
            ++i;
        }
    SDL_Texture* t = nullptr;
    if (SDL_Surface* s = surfaceOf(*ref->pixels)) {
        t = makeTexture(s, opaqueImage(*ref->pixels));
        SDL_FreeSurface(s);
    }
    pixels_[ref.get()] = PixelEntry{ref, t};
    return t;
}

// Text -----------------------------------------------------------------------

float FrameRenderer::textWidth(const std::string& s, float linePixels) {
    if (!font_) return -1.0f;
    if (s.empty() || !(linePixels > 0.0f) || !std::isfinite(linePixels)) return 0.0f;
    // Measured as text() renders it: at the point size of that line height,
    // then scaled from its line to the one asked for.
    const int pixelLine = std::min(4000, static_cast<int>(std::lround(linePixels)));
    const int pt = std::clamp(static_cast<int>(std::lround(static_cast<float>(pixelLine) / kFontHeightPerPoint)), 4, 200);
    TTF_SetFontSize(font_, pt);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return -1.0f;
    const int outline = std::max(1, pt / 14);
    return static_cast<float>(w + 2 * outline) * linePixels / static_cast<float>(std::max(1, TTF_FontLineSkip(font_)));
}

const FrameRenderer::TextEntry* FrameRenderer::text(const std::string& s, int pixelLine, TextAnchor anchor) {
    if (!font_ || s.empty()) return nullptr;
    const int pt = std::clamp(static_cast<int>(std::lround(static_cast<float>(pixelLine) / kFontHeightPerPoint)), 4, 200);
    const int column = static_cast<int>(anchor) % 3;  // left, centre, right
    std::string key = s;
    key += '\x1f';
    key += std::to_string(pt * 3 + column);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frameNo_;
        return &it->second;
    }
    TTF_SetFontSize(font_, pt);
    TTF_SetFontWrappedAlign(font_, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                 : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* fg = TTF_RenderUTF8_Blended_Wrapped(font_, s.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!fg) return nullptr;
    // A dark outline keeps every label readable over any picture; the
    // game's colour tints only the letters (the outline stays dark).
    const int outline = std::max(1, pt / 14);
    TTF_SetFontOutline(font_, outline);
    SDL_Surface* bg = TTF_RenderUTF8_Blended_Wrapped(font_, s.c_str(), SDL_Color{0, 0, 0, 255}, 0);
    TTF_SetFontOutline(font_, 0);
    TextEntry e;
    e.lines = 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    e.lineHeight = std::max(1, TTF_FontLineSkip(font_));
    SDL_Surface* out = fg;
    if (bg) {
        SDL_Surface* both = SDL_CreateRGBSurfaceWithFormat(0, bg->w, bg->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (both) {
            SDL_FillRect(both, nullptr, SDL_MapRGBA(both->format, 0, 0, 0, 0));
            SDL_SetSurfaceBlendMode(bg, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(bg, nullptr, both, nullptr);
            SDL_SetSurfaceBlendMode(fg, SDL_BLENDMODE_BLEND);
            SDL_Rect at{outline, outline, fg->w, fg->h};
            SDL_BlitSurface(fg, nullptr, both, &at);
            out = both;
        }
        SDL_FreeSurface(bg);
    }
    e.width = out->w;
    e.height = out->h;
    e.texture = makeTexture(out, false);
    if (out != fg) SDL_FreeSurface(out);
    SDL_FreeSurface(fg);
    e.lastUsed = frameNo_;
    if (!e.texture) return nullptr;
    return &(texts_[key] = e);
}

// Sized copies ---------------------------------------------------------------

SDL_Surface* FrameRenderer::sizedPicture(SDL_Texture* source, int width, int height, int flip, std::uint32_t color,
                                         std::uint32_t screenFormat) {
    if (!source || width < 1 || height < 1 || static_cast<std::int64_t>(width) * height > kMaxSizedCopyPixels)
        return nullptr;
    auto [it, fresh] = sized_.try_emplace(SizedKey{source, width, height, flip, color});
    SizedEntry& e = it->second;
    if (e.surface) {
        e.lastUsed = frameNo_;
        return e.surface;
    }
    // Made once the picture is shown so in two frames running, so a size
    // or colour that changes every frame (a zoom, a growing burst, a fade)
    // makes none.
    if (!fresh && e.lastUsed == frameNo_) return nullptr;
    const bool steady = !fresh && e.lastUsed == frameNo_ - 1;
    e.lastUsed = frameNo_;
    if (!steady) return nullptr;

    // The renderer itself scales, flips and tints it, as it would have each
    // frame, into a texture whose pixels are then read back.
    SDL_Renderer* r = window_.renderer();
    SDL_Texture* work = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!work) return nullptr;
    const Uint8 cr = static_cast<Uint8>(color >> 24), cg = static_cast<Uint8>(color >> 16),
                cb = static_cast<Uint8>(color >> 8), ca = static_cast<Uint8>(color);
    const bool solid = ca == 255 && opaque_.count(source);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, solid ? screenFormat : static_cast<std::uint32_t>(SDL_PIXELFORMAT_ARGB8888));
    SDL_Texture* target = SDL_GetRenderTarget(r);
    SDL_Rect viewport;
    SDL_RenderGetViewport(r, &viewport);
    Uint8 sr = 255, sg = 255, sb = 255, sa = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(source, &sr, &sg, &sb);
    SDL_GetTextureAlphaMod(source, &sa);
    SDL_GetTextureBlendMode(source, &blend);
    bool made = out && SDL_SetRenderTarget(r, work) == 0;
    if (made) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_SetTextureColorMod(source, cr, cg, cb);
        SDL_SetTextureAlphaMod(source, ca);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        made = (flip == SDL_FLIP_NONE
                    ? SDL_RenderCopy(r, source, nullptr, nullptr)
                    : SDL_RenderCopyEx(r, source, nullptr, nullptr, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip))) == 0 &&
               SDL_RenderReadPixels(r, nullptr, out->format->format, out->pixels, out->pitch) == 0;
    }
    SDL_SetTextureColorMod(source, sr, sg, sb);
    SDL_SetTextureAlphaMod(source, sa);
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetRenderTarget(r, target);
    SDL_RenderSetViewport(r, &viewport);
    SDL_DestroyTexture(work);
    if (!made) {
        if (out) SDL_FreeSurface(out);
        return nullptr;
    }
    // Opaque: copied row by row; else blended, the see-through runs skipped.
    if (solid) {
        SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_NONE);
    } else {
        SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(out, 1);
    }
    e.surface = out;
    sizedPixels_ += static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return out;
}

FrameRenderer::SizedMap::iterator FrameRenderer::eraseSized(SizedMap::iterator it) {
    if (it->second.surface) {
        SDL_FreeSurface(it->second.surface);
        sizedPixels_ -= static_cast<std::size_t>(it->first.width) * static_cast<std::size_t>(it->first.height);
    }
    return sized_.erase(it);
}

std::size_t FrameRenderer::cachedSizedCopies() const {
    return static_cast<std::size_t>(
        std::count_if(sized_.begin(), sized_.end(), [](const auto& e) { return e.second.surface != nullptr; }));
}

void FrameRenderer::destroyTexture(SDL_Texture* t) { destroyTextures({t}); }

void FrameRenderer::destroyTextures(const std::unordered_set<SDL_Texture*>& gone) {
    if (gone.empty()) return;
    for (auto it = sized_.begin(); it != sized_.end();) it = gone.count(it->first.source) ? eraseSized(it) : std::next(it);
    for (SDL_Texture* t : gone) {
        if (!t) continue;
        opaque_.erase(t);
        SDL_DestroyTexture(t);
    }
}

void FrameRenderer::trimCaches() {
    // Copies at a size long unused go; past the cache's size, all not shown
    // in the last frame.
    const bool crowded = sizedPixels_ > kSizedCopiesPixels || sized_.size() > kSizedEntries;
    for (auto it = sized_.begin(); it != sized_.end();)
        it = it->second.lastUsed < frameNo_ - kKeepFrames || (crowded && it->second.lastUsed < frameNo_) ? eraseSized(it)
                                                                                                      : std::next(it);
    std::unordered_set<SDL_Texture*> gone;
    if (texts_.size() > kTextCacheSize) {
        // Long unused texts first; past twice the size, all not yet drawn
        // this frame (between frames: none).
        const bool all = texts_.size() > kTextCacheSize * 2;
        for (auto it = texts_.begin(); it != texts_.end();)
            if (it->second.lastUsed < frameNo_ - kKeepFrames || (all && it->second.lastUsed < frameNo_)) {
                gone.insert(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
    }
    if (art_.size() > kPictureCacheSize) {
        for (auto it = art_.begin(); it != art_.end();) {
            if (it->second.lastUsed < frameNo_ - kKeepFrames) {
                gone.insert(it->second.texture);
                it = art_.erase(it);
            } else {
                ++it;
            }
        }
    }
    destroyTextures(gone);
}

// Drawing --------------------------------------------------------------------

void FrameRenderer::drawPass(const RenderFrame& frame, const CameraPass& pass, Batch& batch, float vw, float vh) {
    const CameraView& cam = pass.camera;
    const float pw = static_cast<float>(std::max(1, cam.pixelWidth));
    const float ph = static_cast<float>(std::max(1, cam.pixelHeight));
    auto project = [&](Vec3 world) -> SDL_FPoint {
        const Vec3 s = cam.toScreen(world);
        return {s.x / pw * vw, vh - s.y / ph * vh};
    };
    auto place = [](const DrawTransform& t, float x, float y) {
        return t.position + t.rotation.rotate(Vec3::scale(t.scale, Vec3{x, y, 0.0f}));
    };
    static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

    for (const DrawRef& ref : pass.items) {
        switch (ref.kind) {
            case DrawKind::Sprite: {
                const SpriteDraw& d = frame.sprites[ref.index];
                const float hx = d.shownSize.x * 0.5f, hy = d.shownSize.y * 0.5f;
                const SDL_FPoint p[4] = {project(place(d.transform, -hx, -hy)), project(place(d.transform, hx, -hy)),
                                         project(place(d.transform, hx, hy)), project(place(d.transform, -hx, hy))};
                const float w = dist(p[0], p[1]), h = dist(p[1], p[2]);
                if (!(w * h > 0.05f) || !std::isfinite(w * h)) break;
                // The software renderer turns pictures slowly: there a turned
                // placeholder is drawn from a picture made at its angle.
                if (batch.copyRects && !(d.texture && d.texture->pixels) && !Batch::upright(p)) {
                    const float ex = p[1].x - p[0].x, ey = p[1].y - p[0].y;
                    const float cross = ex * (p[3].y - p[0].y) - ey * (p[3].x - p[0].x);
                    if (cross < 0.0f) {  // not mirrored
                        const float angle = std::atan2(ey, ex);
                        const int step = static_cast<int>(std::lround(angle / kTurnStep)) % kTurnSteps;
                        float bw = 0, bh = 0;
                        SDL_Texture* t = turnedTexture(d, w, h, (step + kTurnSteps) % kTurnSteps, bw, bh);
                        if (t) {
                            const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
                            const SDL_FPoint q[4] = {{cx - bw * 0.5f, cy + bh * 0.5f}, {cx + bw * 0.5f, cy + bh * 0.5f},
                                                     {cx + bw * 0.5f, cy - bh * 0.5f}, {cx - bw * 0.5f, cy - bh * 0.5f}};
                            batch.picture(t, q, toColor(mul(d.color, d.tint)));
                            break;
                        }
                    }
                }
                SDL_Texture* t = spriteTexture(d, w, h);
                batch.picture(t ? t : white_, p, toColor(mul(d.color, d.tint)));
                break;
            }
            case DrawKind::Mesh: {
                const MeshDraw& d = frame.meshes[ref.index];
                const float hx = d.size.x * 0.5f, hy = d.size.y * 0.5f;
                const SDL_FPoint p[4] = {project(place(d.transform, -hx, -hy)), project(place(d.transform, hx, -hy)),
                                         project(place(d.transform, hx, hy)), project(place(d.transform, -hx, hy))};
                const float w = dist(p[0], p[1]), h = dist(p[1], p[2]);
                if (!(w * h > 0.05f) || !std::isfinite(w * h)) break;
                SDL_Texture* t = white_;
                if (d.texture && d.texture->pixels)
                    t = pixelTexture(d.texture);
                else if (d.texture && !d.texture->name.empty())
                    t = namedTexture("mesh", d.texture->name, w, h);
                batch.picture(t ? t : white_, p, toColor(d.tint));
                break;
            }
            case DrawKind::Line: {
                const LineDraw& d = frame.lines[ref.index];
                if (d.pointCount < 2) break;
                const Vec3* pts = frame.points(d);
                const float ppu = cam.pixelsPerUnit() * vh / ph;
                const float last = static_cast<float>(d.pointCount - 1);
                auto at = [&](std::uint32_t i, float& width, SDL_Color& c) {
                    const float t = static_cast<float>(i) / last;
                    width = std::max(1.0f, (d.startWidth + (d.endWidth - d.startWidth) * t) * ppu);
                    const Color col{d.startColor.r + (d.endColor.r - d.startColor.r) * t,
                                    d.startColor.g + (d.endColor.g - d.startColor.g) * t,
                                    d.startColor.b + (d.endColor.b - d.startColor.b) * t,
                                    d.startColor.a + (d.endColor.a - d.startColor.a) * t};
                    c = toColor(mul(col, d.tint));
                };
                // One strip through the points: each point's edge offset runs
                // along the mean of its two segments' normals (a mitred join,
                // limited), so a thick ring shows no gaps between segments.
                const std::uint32_t n = d.pointCount;
                static thread_local std::vector<SDL_FPoint> sp;
                sp.resize(n);
                for (std::uint32_t i = 0; i < n; ++i) sp[i] = project(pts[i]);
                // A thin line of one colour on the software renderer: one-pixel
                // lines side by side across its width.
                float firstWidth = 1;
                SDL_Color firstColor;
                at(0, firstWidth, firstColor);
                const bool sameAlong = d.startColor == d.endColor && d.startWidth == d.endWidth;
                const bool thin = batch.copyRects && sameAlong && firstWidth <= kThinLinePixels;
                const int strokes = thin ? std::clamp(static_cast<int>(std::lround(firstWidth)), 1, 3) : 0;
                // Each segment's unit normal, once (none for a segment too
                // short to have one).
                static thread_local std::vector<SDL_FPoint> normal;
                static thread_local std::vector<char> hasNormal;
                static thread_local std::vector<SDL_FPoint> off;
                off.assign(n, SDL_FPoint{0, 0});
                if (!thin || strokes > 1) {
                    normal.resize(n);
                    hasNormal.assign(n, 0);
                    for (std::uint32_t i = 0; i + 1 < n; ++i) {
                        const float ex = sp[i + 1].x - sp[i].x, ey = sp[i + 1].y - sp[i].y;
                        const float len = std::sqrt(ex * ex + ey * ey);
                        if (!(len > 0.01f) || !std::isfinite(len)) continue;
                        normal[i] = {-ey / len, ex / len};
                        hasNormal[i] = 1;
                    }
                    // A ring that ends where it began is joined there too.
                    const bool closed = n > 3 && dist(sp[0], sp[n - 1]) < 0.01f;
                    for (std::uint32_t i = 0; i < n; ++i) {
                        const std::uint32_t before = i > 0 ? i - 1 : n - 2;
                        const std::uint32_t after = i + 1 < n ? i : 0;
                        const bool ha = (i > 0 || closed) && hasNormal[before];
                        const bool hb = (i + 1 < n || closed) && hasNormal[after];
                        const SDL_FPoint a = ha ? normal[before] : SDL_FPoint{0, 0};
                        const SDL_FPoint b = hb ? normal[after] : SDL_FPoint{0, 0};
                        SDL_FPoint m{a.x + b.x, a.y + b.y};
                        float ml = std::sqrt(m.x * m.x + m.y * m.y);
                        if (!(ml > 1e-3f)) {
                            m = hb ? b : a;
                            ml = 1.0f;
                        }
                        m = {m.x / ml, m.y / ml};
                        // Longer offsets at sharp corners, at most twice the half width.
                        const SDL_FPoint ref = hb ? b : a;
                        const float cosHalf = std::max(0.5f, m.x * ref.x + m.y * ref.y);
                        float width = firstWidth;
                        if (!sameAlong) {
                            SDL_Color unused;
                            at(i, width, unused);
                        }
                        const float k = (ha || hb) ? width * 0.5f / cosHalf : 0.0f;
                        off[i] = {m.x * k, m.y * k};
                    }
                }
                if (thin) {
                    static thread_local std::vector<SDL_FPoint> stroke;
                    for (int j = 0; j < strokes; ++j) {
                        // off[] runs half the width out; this stroke lies a whole pixel from the next.
                        const float k = (static_cast<float>(j) - 0.5f * static_cast<float>(strokes - 1)) / (firstWidth * 0.5f);
                        // A point off any screen (not finite, or millions of
                        // pixels out) breaks the line there, as it leaves a
                        // gap in the strip of quads.
                        stroke.clear();
                        for (std::uint32_t i = 0; i <= n; ++i) {
                            const SDL_FPoint q = i < n ? SDL_FPoint{sp[i].x + off[i].x * k, sp[i].y + off[i].y * k}
                                                       : SDL_FPoint{NAN, NAN};
                            if (onCanvas(q)) {
                                stroke.push_back(q);
                                continue;
                            }
                            if (stroke.size() >= 2) batch.polyline(stroke.data(), static_cast<int>(stroke.size()), firstColor);
                            stroke.clear();
                        }
                    }
                    break;
                }
                for (std::uint32_t i = 0; i + 1 < n; ++i) {
                    if (!(dist(sp[i], sp[i + 1]) > 0.01f)) continue;
                    float wa = 1, wb = 1;
                    SDL_Color ca, cb;
                    at(i, wa, ca);
                    at(i + 1, wb, cb);
                    const SDL_FPoint a = sp[i], b = sp[i + 1];
                    const SDL_FPoint p[4] = {{a.x + off[i].x, a.y + off[i].y},
                                             {b.x + off[i + 1].x, b.y + off[i + 1].y},
                                             {b.x - off[i + 1].x, b.y - off[i + 1].y},
                                             {a.x - off[i].x, a.y - off[i].y}};
                    const SDL_Color c[4] = {ca, cb, cb, ca};
                    batch.quad(white_, p, kUv, c);
                }
                break;
            }
            case DrawKind::Text: {
                const TextDraw& d = frame.texts[ref.index];
                const DrawTransform& tr = d.transform;
                const SDL_FPoint o = project(tr.position);
                const SDL_FPoint xEnd = project(place(tr, 1.0f, 0.0f));
                const SDL_FPoint yEnd = project(place(tr, 0.0f, 1.0f));
                const float ax = dist(o, xEnd), ay = dist(o, yEnd);
                if (!(ax > 1e-6f) || !(ay > 1e-6f) || !std::isfinite(ax * ay)) break;
                const float lineWorldY = kTextLineHeight * std::fabs(d.scale.y);
                const float linePx = lineWorldY * ay;
                if (!(linePx >= 2.0f) || !std::isfinite(linePx)) break;
                const TextEntry* e = text(d.text, std::min(4000, static_cast<int>(std::lround(linePx))), d.anchor);
                if (!e) break;
                // From the rendered texture to the size asked for, and the
                // mesh's own x to y stretch.
                const float k = linePx / static_cast<float>(e->lineHeight);
                const float stretch = d.scale.y != 0.0f ? std::fabs(d.scale.x / d.scale.y) * (ax / ay) : 1.0f;
                const float W = static_cast<float>(e->width) * k * stretch;
                const float H = static_cast<float>(e->height) * k;
                SDL_FPoint ux{(xEnd.x - o.x) / ax, (xEnd.y - o.y) / ax};
                SDL_FPoint uy{(yEnd.x - o.x) / ay, (yEnd.y - o.y) / ay};
                if (d.scale.x < 0) ux = {-ux.x, -ux.y};
                if (d.scale.y < 0) uy = {-uy.x, -uy.y};
                const int a = static_cast<int>(d.anchor);
                const float x0 = a % 3 == 0 ? 0.0f : a % 3 == 1 ? -W * 0.5f : -W;
                const float y1 = a / 3 == 0 ? 0.0f : a / 3 == 1 ? H * 0.5f : H;  // top edge, up from the anchor
                auto corner = [&](float x, float y) { return SDL_FPoint{o.x + ux.x * x + uy.x * y, o.y + ux.y * x + uy.y * y}; };
                const SDL_FPoint p[4] = {corner(x0, y1 - H), corner(x0 + W, y1 - H), corner(x0 + W, y1), corner(x0, y1)};
                batch.picture(e->texture, p, toColor(mul(d.color, d.tint)));
                break;
            }
        }
    }
}

void FrameRenderer::drawScreenPrimitives(const RenderFrame& frame, Batch& batch, float vw, float vh) {
    static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    auto at = [&](Vec2 p) { return SDL_FPoint{p.x * vw, (1.0f - p.y) * vh}; };
    for (const ScreenPrimitive& s : frame.afterRender) {
        if (s.pointCount == 4) {
            const SDL_FPoint p[4] = {at(s.points[0]), at(s.points[1]), at(s.points[2]), at(s.points[3])};
            const SDL_Color c[4] = {toColor(s.colors[0]), toColor(s.colors[1]), toColor(s.colors[2]),
                                    toColor(s.colors[3])};
            batch.quad(white_, p, kUv, c);
        } else if (s.pointCount == 2) {
            const SDL_FPoint a = at(s.points[0]), b = at(s.points[1]);
            const float len = dist(a, b);
            if (!(len > 0.01f)) continue;
            const float nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
            const SDL_FPoint p[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
            const SDL_Color ca = toColor(s.colors[0]), cb = toColor(s.colors[1]);
            const SDL_Color c[4] = {ca, cb, cb, ca};
            batch.quad(white_, p, kUv, c);
        }
    }
}

void FrameRenderer::drawGui(const RenderFrame& frame, Batch& batch, float vw, float vh) {
    const float sx = vw / static_cast<float>(std::max(1, frame.screenWidth));
    const float sy = vh / static_cast<float>(std::max(1, frame.screenHeight));
    for (const GuiTextureDraw& g : frame.gui) {
        const float x = g.rect.x * sx, y = g.rect.y * sy, w = g.rect.width * sx, h = g.rect.height * sy;
        if (!(std::fabs(w * h) > 0.01f) || !std::isfinite(w * h)) continue;
        // Corners from the picture's bottom left, as picture() takes them.
        const SDL_FPoint p[4] = {{x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}};
        SDL_Texture* t = g.texture.empty() ? white_ : namedTexture("gui", g.texture, std::fabs(w), std::fabs(h));
        batch.picture(t ? t : white_, p, toColor(g.color));
    }
}

void FrameRenderer::drawAll(const RenderFrame& frame, float vw, float vh, SDL_Surface* screen, const SDL_Rect& viewport) {
    trimCaches();
    ++frameNo_;
    drawCalls_ = 0;
    Batch batch{window_.renderer(), &drawCalls_, libraryDrawing_, this, nullptr, {}, {}};
    batch.copyRects = window_.rendererName() == "software";
    batch.canvasW = vw;
    batch.canvasH = vh;
    batch.screen = batch.copyRects ? screen : nullptr;
    batch.viewport = viewport;
    batch.opaque = &opaque_;
    for (const CameraPass& pass : frame.cameras) drawPass(frame, pass, batch, vw, vh);
    drawScreenPrimitives(frame, batch, vw, vh);
    drawGui(frame, batch, vw, vh);
    for (const CameraPass& pass : frame.overlays) drawPass(frame, pass, batch, vw, vh);
    batch.flush();
}

void FrameRenderer::draw(const RenderFrame& frame) {
    SDL_Renderer* r = window_.renderer();
    const PixelRect& s = window_.letterbox().screen();
    const SDL_Rect vp{s.x, s.y, s.width, s.height};
    // The software renderer draws into the window's surface: pictures at
    // their size are copied onto it directly.
    SDL_Surface* screen = window_.rendererName() == "software" ? SDL_GetWindowSurface(window_.sdlWindow()) : nullptr;
    if (!libraryDrawing_) {
        drawAll(frame, static_cast<float>(s.width), static_cast<float>(s.height), screen, vp);
        return;
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderSetViewport(r, &vp);
    drawAll(frame, static_cast<float>(s.width), static_cast<float>(s.height), screen, vp);
    SDL_RenderSetViewport(r, nullptr);
}

void FrameRenderer::show() {
    if (libraryDrawing_) SDL_RenderPresent(window_.renderer());
}

Image FrameRenderer::drawToImage(const RenderFrame& frame, int width, int height) {
    SDL_Renderer* r = window_.renderer();
    const PixelRect& s = window_.letterbox().screen();
    width = std::min(width, s.width);
    height = std::min(height, s.height);
    if (width <= 0 || height <= 0) return Image{};
    SDL_Texture* target =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, s.width, s.height);
    if (!target) {
        log_.warning(std::string("screen capture: no off-screen target: ") + SDL_GetError());
        return Image{};
    }
    Image out;
    if (SDL_SetRenderTarget(r, target) == 0) {
        SDL_RenderSetViewport(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        drawAll(frame, static_cast<float>(s.width), static_cast<float>(s.height), nullptr, SDL_Rect{});
        std::vector<Uint8> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
        const SDL_Rect area{0, s.height - height, width, height};
        if (SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0) {
            out = Image(width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const Uint8* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
                    out.at(x, y) = Color32{p[0], p[1], p[2], 255};
                }
        } else {
            log_.warning(std::string("screen capture: read-back failed: ") + SDL_GetError());
        }
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    return out;
}

}  // namespace eng::desktop
