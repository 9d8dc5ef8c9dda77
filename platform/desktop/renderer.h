#pragma once
// Draws the game's frames (render.h) into the window.
//
// Each frame is drawn in the documented order: the window cleared, then
// camera by camera its items farthest first, then the after-render lines
// and quads, then the GUI textures, all inside the letterboxed screen.
// Sprites, meshes, lines and text are textured triangles handed to the
// renderer in runs that share a texture (SDL_RenderGeometry), so a battle
// full of units costs a few dozen calls, not thousands.
//
// Pictures come from the material's texture when it has pixels, else from
// placeholder art drawn from the sprite's name (placeholder_art.h), cached
// as textures at a resolution to suit their size on screen. Text is set in
// the game's font and cached per text and size; the font is the one the
// options name, else $TD_FONT, else DejaVu Sans Bold from the Debian font
// package. Without a font, text is not drawn (said once in the log).

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/desktop/placeholder_art.h"
#include "platform/image.h"
#include "platform/render.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace eng {
class Log;
}

namespace eng::desktop {

class Window;

// The font files tried when none is named, in order.
std::vector<std::filesystem::path> defaultFontPaths();

class FrameRenderer {
public:
    FrameRenderer(Window& window, Log& log, const std::filesystem::path& fontPath = {});
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws `frame` into the window's back buffer (not yet shown).
    void draw(const RenderFrame& frame);
    // Shows what draw() drew.
    void show();
    // `frame` drawn off screen at the letterboxed screen's size, read back:
    // width by height pixels from the bottom-left corner (within the screen).
    Image drawToImage(const RenderFrame& frame, int width, int height);

    bool hasFont() const { return font_ != nullptr; }
    // How wide one line of `text` is drawn at `linePixels` a line (its
    // outline included), in pixels; -1 without a font.
    float textWidth(const std::string& text, float linePixels);
    // Draw calls handed to the renderer by the last draw (for the benchmark
    // and tests of batching).
    int lastDrawCalls() const { return drawCalls_; }
    // Off (to measure the game's own side of a frame): draw() and show() do
    // all of their own work, batches and pictures included, but hand no
    // drawing call to the renderer library, so on the software renderer the
    // frame costs what it costs without its rasterisation.
    void setLibraryDrawing(bool on) { libraryDrawing_ = on; }
    std::size_t cachedPictures() const { return art_.size(); }
    std::size_t cachedTexts() const { return texts_.size(); }
    // Pictures kept at the size they are shown at (software renderer).
    std::size_t cachedSizedCopies() const;

private:
    struct Batch;
    struct ArtKey {
        const void* collection;
        int sprite;
        int bucket;
        bool operator==(const ArtKey&) const = default;
    };
    struct ArtKeyHash {
        std::size_t operator()(const ArtKey& k) const;
    };
    struct ArtEntry {
        std::shared_ptr<const void> keepAlive;  // the collection, so its address is not reused
        SDL_Texture* texture = nullptr;
        std::int64_t lastUsed = 0;
    };
    struct PixelEntry {
        std::weak_ptr<const TextureAsset> asset;
        SDL_Texture* texture = nullptr;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // pixels
        int lineHeight = 1;         // pixels of one line
        int lines = 1;
        std::int64_t lastUsed = 0;
    };
    // A picture at the size (and flip) it is shown at on the software
    // renderer, in the colour it is drawn in, kept as a surface of its own
    // (run-length coded where it has see-through parts) that is copied
    // straight onto the screen: many times faster than the renderer's
    // scaled, tinted copy of the texture.
    struct SizedKey {
        SDL_Texture* source;
        int width, height, flip;
        std::uint32_t color;  // RGBA, 8 bits each
        bool operator==(const SizedKey&) const = default;
    };
    struct SizedKeyHash {
        std::size_t operator()(const SizedKey& k) const;
    };
    struct SizedEntry {
        SDL_Surface* surface = nullptr;  // null until shown at that size in two frames running
        std::int64_t lastUsed = 0;
    };

    void drawPass(const RenderFrame& frame, const CameraPass& pass, Batch& batch, float vw, float vh);
    void drawScreenPrimitives(const RenderFrame& frame, Batch& batch, float vw, float vh);
    void drawGui(const RenderFrame& frame, Batch& batch, float vw, float vh);
    // `screen`: the window's surface the frame is drawn into (software
    // renderer), `viewport` the letterboxed screen on it; null off screen.
    void drawAll(const RenderFrame& frame, float vw, float vh, SDL_Surface* screen, const SDL_Rect& viewport);

    SDL_Texture* spriteTexture(const SpriteDraw& d, float pixelsW, float pixelsH);
    SDL_Texture* turnedTexture(const SpriteDraw& d, float pixelsW, float pixelsH, int step, float& boxW, float& boxH);
    SDL_Texture* namedTexture(const std::string& collection, const std::string& name, float pixelsW, float pixelsH);
    SDL_Texture* pixelTexture(const TextureRef& t);
    SDL_Texture* pictureTexture(const ArtStyle& style, int w, int h);
    // A texture of `surface` (left to the caller), blended; an opaque one
    // is kept as such (opaque_).
    SDL_Texture* makeTexture(SDL_Surface* surface, bool opaque);
    const TextEntry* text(const std::string& s, int pixelLine, TextAnchor anchor);
    // `source` at width by height pixels (flipped as SDL_RendererFlip says)
    // in colour `color`, made by the renderer once the picture has been
    // shown so in the frame before too; null until then, and for what is
    // too large. For the screen (a surface of `screenFormat`).
    SDL_Surface* sizedPicture(SDL_Texture* source, int width, int height, int flip, std::uint32_t color,
                              std::uint32_t screenFormat);
    using SizedMap = std::unordered_map<SizedKey, SizedEntry, SizedKeyHash>;
    // Frees the entry's picture and takes the entry out.
    SizedMap::iterator eraseSized(SizedMap::iterator it);
    // Textures of the caches are destroyed: so are their sized copies.
    void destroyTexture(SDL_Texture* t);
    void destroyTextures(const std::unordered_set<SDL_Texture*>& gone);
    void writeLabel(SDL_Surface* surface, const ArtStyle& style);
    // Drops pictures and texts long unused once the caches are full; only
    // between frames, so no batch still holds a texture it frees.
    void trimCaches();

    Window& window_;
    Log& log_;
    TTF_Font* font_ = nullptr;
    bool ttfStarted_ = false;
    SDL_Texture* white_ = nullptr;
    std::unordered_map<ArtKey, ArtEntry, ArtKeyHash> art_;
    std::unordered_map<std::string, SDL_Texture*> named_;  // GUI and mesh textures by name
    std::unordered_map<const TextureAsset*, PixelEntry> pixels_;
    std::unordered_map<std::string, TextEntry> texts_;
    std::unordered_set<SDL_Texture*> opaque_;  // pictures with no transparent pixel
    SizedMap sized_;
    std::size_t sizedPixels_ = 0;  // of the sized pictures made
    std::int64_t frameNo_ = 0;
    int drawCalls_ = 0;
    bool libraryDrawing_ = true;
};

}  // namespace eng::desktop
