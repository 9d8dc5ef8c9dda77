#include "platform/desktop/renderer_choice.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace eng::desktop {

namespace {

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

constexpr const char* kSoftwareWay = "SDL's software renderer, framebuffer acceleration off";

// The software renderer's way to the window, as the log tells it: off, the
// window's word, unless SDL_FRAMEBUFFER_ACCELERATION in the environment,
// which SDL reads first, says otherwise.
std::string softwareWay(std::string_view environmentFramebuffer) {
    if (environmentFramebuffer.empty()) return kSoftwareWay;
    return "SDL's software renderer, framebuffer acceleration as SDL_FRAMEBUFFER_ACCELERATION=" +
           std::string(environmentFramebuffer) + " in the environment says";
}

// While one lives, an X error is passed over instead of ending the process
// (Xlib's own handler ends it), on SDL's X11 video driver. Loading OpenGL,
// SDL makes a context to read its extensions with no handler of its own:
// where the library's driver does not load and the X server refuses the
// indirect context the library falls back on, that X error would end the
// game before the probe could say there is no OpenGL. Xlib is the one SDL
// has loaded, reached without linking it; its handler is process-wide, and
// the window opens on the main thread.
class XErrorsPassedOver {
public:
    XErrorsPassedOver() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) return;
        void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!xlib) return;
        setHandler_ = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"));
        dlclose(xlib);  // SDL's own handle keeps it loaded
        if (setHandler_) previous_ = setHandler_(&passOver);
    }
    ~XErrorsPassedOver() {
        if (setHandler_) setHandler_(previous_);
    }
    XErrorsPassedOver(const XErrorsPassedOver&) = delete;
    XErrorsPassedOver& operator=(const XErrorsPassedOver&) = delete;

private:
    // Xlib's int (*)(Display*, XErrorEvent*), both pointers.
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    static int passOver(void*, void*) { return 0; }
    SetHandler setHandler_ = nullptr;
    Handler previous_ = nullptr;
};

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool isSoftwareOpenGl(std::string_view glRenderer) {
    // Mesa's CPU drivers name themselves in GL_RENDERER ("llvmpipe (LLVM
    // 15.0.6, 256 bits)", "softpipe"; the old swrast says "Software
    // Rasterizer"), also when they sit under another layer ("zink
    // (llvmpipe ...)"). A string that names nothing is no device either.
    if (glRenderer.find_first_not_of(" \t") == std::string_view::npos) return true;
    const std::string name = lowered(glRenderer);
    constexpr std::array<const char*, 4> software = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    return std::any_of(software.begin(), software.end(),
                       [&](const char* s) { return name.find(s) != std::string::npos; });
}

RendererChoice chooseRenderer(const RendererFacts& facts) {
    if (!facts.environmentDriver.empty() && facts.environmentDriverIsSdls)
        return {RendererChoice::Kind::FromEnvironment, "SDL_RENDER_DRIVER=" + facts.environmentDriver + " in the environment"};
    const std::string ignored = facts.environmentDriver.empty()
                                    ? std::string()
                                    : "SDL_RENDER_DRIVER=" + facts.environmentDriver + " names none of SDL's renderers; ";
    const std::string software = softwareWay(facts.environmentFramebuffer);
    if (!facts.openGlRenderer) return {RendererChoice::Kind::Software, ignored + "no OpenGL here: " + software};
    if (isSoftwareOpenGl(*facts.openGlRenderer))
        return {RendererChoice::Kind::Software,
                ignored + "OpenGL here is \"" + *facts.openGlRenderer + "\", emulated on the CPU: " + software};
    return {RendererChoice::Kind::Accelerated,
            ignored + "OpenGL here is \"" + *facts.openGlRenderer + "\", a graphics device"};
}

bool isSdlRenderDriver(std::string_view name) {
    const std::string wanted = lowered(name);
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && lowered(info.name) == wanted) return true;
    }
    return false;
}

std::optional<std::string> probeOpenGlRenderer() {
    const XErrorsPassedOver xErrors;
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return std::nullopt;
    std::optional<std::string> name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const GLubyte*(APIENTRY*)(GLenum);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const GLubyte* text = getString ? getString(GL_RENDERER) : nullptr;
        if (text && *text) name = reinterpret_cast<const char*>(text);
        SDL_GL_MakeCurrent(probe, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

RendererFacts machineRendererFacts() {
    RendererFacts facts;
    facts.environmentDriver = environmentValue("SDL_RENDER_DRIVER");
    facts.environmentFramebuffer = environmentValue(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (!facts.environmentDriver.empty()) facts.environmentDriverIsSdls = isSdlRenderDriver(facts.environmentDriver);
    if (facts.environmentDriver.empty() || !facts.environmentDriverIsSdls) facts.openGlRenderer = probeOpenGlRenderer();
    return facts;
}

SDL_Renderer* createChosenRenderer(SDL_Window* window, const RendererChoice& choice, std::string& reason,
                                   const RendererOpener& opener) {
    auto open = [&](Uint32 flags) { return opener ? opener(window, flags) : SDL_CreateRenderer(window, -1, flags); };
    auto didNotOpen = [&](const std::string& instead) {
        reason += std::string("; it did not open (") + SDL_GetError() + "): " + instead;
    };
    reason = choice.reason;
    constexpr Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    // The frame loop paces itself at the game's frame rate, so no vsync.
    // Framebuffer acceleration off: the software renderer's picture goes to
    // the window as it is (shared memory on X11), not uploaded each frame as
    // a texture through OpenGL. SDL reads this when the window's surface is
    // first made, and the environment's SDL_FRAMEBUFFER_ACCELERATION still
    // wins over it.
    if (choice.kind == RendererChoice::Kind::Software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Renderer* r = open(SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE)) return r;
        // SDL 2's Wayland driver has no window surface of its own: there the
        // software renderer draws only through a texture of an accelerated
        // one, and SDL, having looked once, does not look again. The
        // accelerated renderer still opens.
        didNotOpen("SDL's accelerated renderer");
        return open(accelerated);
    }
    // The environment's SDL_RENDER_DRIVER, when there is one, is taken by
    // SDL here whatever the flags ask.
    if (SDL_Renderer* r = open(accelerated)) return r;
    if (choice.kind == RendererChoice::Kind::Accelerated) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        didNotOpen(softwareWay(environmentValue(SDL_HINT_FRAMEBUFFER_ACCELERATION)));
    } else {
        didNotOpen("SDL's software renderer");
    }
    return open(SDL_RENDERER_SOFTWARE);
}

}  // namespace eng::desktop
