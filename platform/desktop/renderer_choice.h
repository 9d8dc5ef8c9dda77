#pragma once
// Which of SDL's renderers the window draws with, by what the machine has.
//
// A real graphics device draws the game on SDL's accelerated renderer. Where
// OpenGL is only emulated on the CPU (Mesa's llvmpipe, softpipe or swrast:
// virtual machines, remote desktops, a virtual display), every frame through
// it runs the emulated shaders over the whole window, more than a frame's
// worth of CPU at full load; SDL's own software renderer draws the same frame
// in a small part of that, provided its picture goes to the window as it is
// (framebuffer acceleration off), not as a texture through that same
// emulated OpenGL. With no OpenGL at all the software renderer is the only
// one. SDL_RENDER_DRIVER in the environment names the renderer instead (and
// SDL_FRAMEBUFFER_ACCELERATION, as SDL reads it, the software one's way to
// the window); a name that is none of SDL's renderers is no choice, since
// SDL would then take its own pick, the emulated OpenGL among them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;

namespace eng::desktop {

// What the choice is made from.
struct RendererFacts {
    std::string environmentDriver;              // SDL_RENDER_DRIVER; empty when not set
    std::optional<std::string> openGlRenderer;  // GL_RENDERER of a context made to ask; none: no context opens
    bool environmentDriverIsSdls = true;        // environmentDriver names one of SDL's renderers
    std::string environmentFramebuffer;         // SDL_FRAMEBUFFER_ACCELERATION; empty when not set
};

struct RendererChoice {
    enum class Kind {
        FromEnvironment,  // SDL takes the renderer the environment names
        Accelerated,      // SDL's accelerated renderer
        Software,         // SDL's software renderer, framebuffer acceleration off
    };
    Kind kind = Kind::Software;
    std::string reason;  // for the log: why this one
};

// True for an OpenGL renderer string of one drawn on the CPU.
bool isSoftwareOpenGl(std::string_view glRenderer);

// The decision, from the facts alone.
RendererChoice chooseRenderer(const RendererFacts& facts);

// The GL_RENDERER string of an OpenGL context made on a hidden window of the
// current video driver and closed again; none when no window or context
// opens or it names nothing (an X error on the way, as from an OpenGL whose
// context the X server refuses, is passed over: no context opened). SDL's
// video must be initialised.
std::optional<std::string> probeOpenGlRenderer();

// True when `name` is one of SDL's render drivers, in any case, as SDL
// compares SDL_RENDER_DRIVER with them.
bool isSdlRenderDriver(std::string_view name);

// The facts of this machine: the environment's drivers, and only when it
// names none of SDL's renderers, the probe's answer.
RendererFacts machineRendererFacts();

// SDL_CreateRenderer(window, -1, flags), or a test's stand-in for it.
using RendererOpener = std::function<SDL_Renderer*(SDL_Window* window, std::uint32_t flags)>;

// The chosen renderer made for `window`; where it does not open, the other
// kind: the software one for an accelerated one, the accelerated one for the
// software one (a video driver with no way for the software renderer's
// picture to the window as it is: Wayland's). Null when none opens
// (SDL_GetError says why). `reason` says which it is and why.
SDL_Renderer* createChosenRenderer(SDL_Window* window, const RendererChoice& choice, std::string& reason,
                                   const RendererOpener& open = {});

}  // namespace eng::desktop
