/*
 * Opens an SDL window with a renderer and turns SDL's events into calls on the game's input
 * service. Window::open sets hints, starts the video subsystem, picks a renderer and builds the
 * pair; afterwards pumpEvents drains the queue through handle. Pointer and touch positions pass
 * through letterbox_, which refreshSize rebuilds after a size or fullscreen change, so it has to
 * be current before positions are translated. Minimise and restore events wait in pauseChanges_
 * until takePauseChange collects them.
 */
#include "platform/desktop/window.h"

#include <SDL.h>

#include "platform/desktop/renderer_choice.h"

namespace eng::desktop {

std::optional<Key> gameKey(std::int32_t code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        default: break;
    }
    // Relies on Digit0 to Digit9 being consecutive in Key, as the SDL codes are: SDLK_7 lies 7
    // past SDLK_0 and gives Digit0 + 7.
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    // SDL orders the keypad digits 1 to 9 and then 0, so the run starts at 1 and 0 is handled
    // apart. SDLK_KP_3 is 2 past SDLK_KP_1 and gives Digit1 + 2.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDLK_KP_1));
    if (code == SDLK_KP_0) return Key::Digit0;
    return std::nullopt;
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    // A tap on a touch screen reaches the game once, as a touch; the input
    // service makes the mouse of it.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction: a mouse click must not also arrive as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Makes Android's back button arrive as the key SDLK_AC_BACK, which gameKey turns into Escape,
    // instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Lines the renderer draws itself (only the software renderer's thin
    // lines, see renderer.cpp) are drawn as lines, not turned into a list
    // of points first, which cost it a hundred instructions a pixel.
    SDL_SetHint(SDL_HINT_RENDER_LINE_METHOD, "2");
    // SDL counts subsystem starts, so a successful one needs exactly one matching quit: below when
    // the window fails to open, otherwise in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Chosen before the window opens: asking OpenGL what it is takes a
    // hidden window of its own.
    const RendererChoice choice = chooseRenderer(machineRendererFacts());
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(64, options.width), std::max(48, options.height), flags);
    // With window_ null the destructor skips its quit, so this path does it here, after copying
    // SDL's error text.
    if (!w->window_) {
        error = std::string("the window did not open: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 240);
    w->renderer_ = createChosenRenderer(w->window_, choice, w->rendererReason_);
    if (!w->renderer_) {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0 && info.name) w->rendererName_ = info.name;
    // SDL draws lines and fills without blending by default; this makes their alpha count.
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    if (options.fullscreen) w->setFullscreen(true);
    // Needed for a windowed start too: letterbox_ must hold the real sizes before the first mouse
    // event is translated.
    w->refreshSize();
    return w;
}

// The renderer belongs to the window and goes first. Either pointer may be null when open gave up
// halfway.
Window::~Window() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

bool Window::refreshSize() {
    // Two sizes are kept because mouse events come in window points while drawing is in pixels: on
    // a high-density display a 1024 x 768 window may have 2048 x 1536 pixels. If the pixel size
    // cannot be had, the point size serves for both.
    int pw = 1, ph = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &pw, &ph);
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0) dw = pw, dh = ph;
    const Letterbox next(dw, dh, pw, ph);
    const bool changed = !(next.screen() == letterbox_.screen()) || next.drawableWidth() != letterbox_.drawableWidth() ||
                         next.drawableHeight() != letterbox_.drawableHeight();
    // Replaced even when the answer is false, so a new point size still reaches the mouse mapping.
    letterbox_ = next;
    return changed;
}

void Window::setFullscreen(bool on) {
    // fullscreen_ follows only a switch SDL accepted, so the next toggle starts from the real
    // state.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    refreshSize();
}

// Hands out one change per call, oldest first: a window minimised and restored within one pump
// yields true, then false, then nothing.
std::optional<bool> Window::takePauseChange() {
    if (pauseChanges_.empty()) return std::nullopt;
    const bool paused = pauseChanges_.front();
    pauseChanges_.pop_front();
    return paused;
}

// Maps SDL's 64-bit finger ids to small numbers, counted from 0 and restarting after 1000000. Only
// a finger going down passes create; an unknown finger otherwise gives -1.
int Window::fingerIndex(std::int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    const int id = nextFinger_++;
    if (nextFinger_ > 1000000) nextFinger_ = 0;
    fingers_[sdlFinger] = id;
    return id;
}

void Window::pumpEvents(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, input);
}

void Window::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                refreshSize();
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                if (!minimized_) pauseChanges_.push_back(true);
                minimized_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                // Also sent when a maximised window is made smaller again:
                // only coming back from the task bar resumes the game.
                if (minimized_) pauseChanges_.push_back(false);
                minimized_ = false;
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                closeRequested_ = true;
            }
            break;
        case SDL_KEYDOWN:
            // Holding a key sends repeats; dropping them gives one press per physical press and
            // keeps a held F11 from flipping the window back and forth.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) {
                toggleFullscreen();
                break;
            }
            if (auto k = gameKey(e.key.keysym.sym)) input.pressKey(*k);
            break;
        case SDL_KEYUP:
            if (auto k = gameKey(e.key.keysym.sym)) input.releaseKey(*k);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.moveMouse(letterbox_.windowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = -1;
            if (e.button.button == SDL_BUTTON_LEFT) b = 0;
            else if (e.button.button == SDL_BUTTON_RIGHT) b = 1;
            else if (e.button.button == SDL_BUTTON_MIDDLE) b = 2;
            // The pointer moves before the button changes, so the game sees the click where it
            // happened. Buttons other than the three known ones still move the pointer, then stop
            // at the check below.
            input.moveMouse(letterbox_.windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            if (b < 0) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input.pressMouse(b);
            else
                input.releaseMouse(b);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // preciseY can be a fraction of a notch on smooth wheels and touchpads. A flipped
            // wheel reports the opposite sign, so -1 becomes 1 before scaling.
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            input.scroll(notches * kScrollAxisPerNotch);
            break;
        }
        case SDL_FINGERDOWN: {
            const int id = fingerIndex(e.tfinger.fingerId, true);
            // Finger positions come as fractions of the window, not points, hence a different
            // mapping from the mouse's.
            input.beginTouch(id, letterbox_.normalizedToScreen(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = fingerIndex(e.tfinger.fingerId, false);
            if (id >= 0) input.moveTouch(id, letterbox_.normalizedToScreen(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            const int id = fingerIndex(e.tfinger.fingerId, false);
            if (id < 0) break;
            // Moves the touch to where the finger lifted before ending it. The map entry goes
            // last, so a later finger with the same SDL id gets a new number.
            input.moveTouch(id, letterbox_.normalizedToScreen(e.tfinger.x, e.tfinger.y));
            input.endTouch(id);
            fingers_.erase(e.tfinger.fingerId);
            break;
        }
        default:
            break;
    }
}

}  // namespace eng::desktop
