#pragma once
// The game's window: an SDL window and renderer, its letterbox, and the
// device's events turned into the game's input.
//
// Mouse positions go through the letterbox into the game's screen (pixels,
// origin bottom left, y up). The left, right and middle buttons are mouse
// buttons 0, 1 and 2; the wheel feeds "Mouse ScrollWheel" (a notch is 0.1);
// Escape (and a phone's back key) is the game's back key; F11 switches
// between the window and the full screen. Touches are fed as touches, and
// the input service reports the first one as the mouse (input.h); the
// mouse events SDL would make up from touches are ignored, so a tap counts
// once.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/letterbox.h"
#include "platform/input.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace eng::desktop {

struct WindowOptions {
    std::string title = "Tower Defence";
    int width = 1024;  // points
    int height = 768;
    bool fullscreen = false;
    bool hidden = false;  // tests: an off-screen window nobody sees
};

// The game's key for an SDL key code, or nothing for keys the game does not read.
std::optional<Key> gameKey(std::int32_t sdlKeycode);

class Window {
public:
    // Null, with `error` saying why, when there is no display to open one on.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The renderer's name ("software", "opengl", ...).
    const std::string& rendererName() const { return rendererName_; }
    // Why that one (renderer_choice.h), for the log.
    const std::string& rendererReason() const { return rendererReason_; }

    const Letterbox& letterbox() const { return letterbox_; }
    // Re-reads the window's size; true when the letterbox changed.
    bool refreshSize();

    // Takes every waiting event: input to `input`, the rest remembered
    // below. Between frames.
    void pumpEvents(Input& input);
    // One event (the pump's step; tests hand events in directly).
    void handle(const SDL_Event& event, Input& input);

    bool closeRequested() const { return closeRequested_; }
    // The oldest change not taken yet: the window was minimised (true), or
    // brought back from being minimised (false); nothing when none is left.
    // A window restored from maximised, or minimised twice, is no change.
    std::optional<bool> takePauseChange();

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }

private:
    Window() = default;
    int fingerIndex(std::int64_t sdlFinger, bool create);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
    std::string rendererReason_;
    Letterbox letterbox_;
    bool closeRequested_ = false;
    bool fullscreen_ = false;
    bool minimized_ = false;
    std::deque<bool> pauseChanges_;
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> the game's finger id
    int nextFinger_ = 0;
};

}  // namespace eng::desktop
