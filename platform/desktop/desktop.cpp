/*
 * Puts the engine on a desktop window: install fills a fresh runtime with window, sound and local
 * services, and run or frame then drives it. Each pass hands the window's events to the input in
 * charge, brings the screen size up to date and passes on pauses and a close request before the
 * runtime makes its frame. The finished frame comes back through WindowDrawing::present, which
 * keeps a copy that WindowCapture draws again for captures. The window is shared between the
 * drawing service and the backend.
 */
#include "platform/desktop/desktop.h"

#include <SDL.h>

#include <chrono>

#include "platform/ads.h"
#include "platform/backend.h"
#include "platform/gameservices.h"
#include "platform/realtime.h"

namespace eng::desktop {

WindowDrawing::WindowDrawing(Runtime& rt, std::shared_ptr<Window> window, const std::filesystem::path& fontPath)
    : Drawing(rt), window_(std::move(window)), renderer_(*window_, rt.log(), fontPath) {}

void WindowDrawing::present(const RenderFrame& frame) {
    // The service screens are added to the copy, as the frame itself is const, so captures show
    // them too. Text is measured by the renderer that draws it, so layout and drawing agree.
    last_ = frame;
    if (screens_)
        screens_->addTo(last_, [this](const std::string& text, float px) { return renderer_.textWidth(text, px); });
    renderer_.draw(last_);
    renderer_.show();
    ++presented_;
}

DesktopApplication::DesktopApplication(Runtime& rt) : Application(rt) {
    setPlatformName("Desktop");
    const int mb = SDL_GetSystemRAM();
    // When SDL gives no positive size, the value stays unset and Application reads it from the
    // machine on first use.
    if (mb > 0) setSystemMemoryMB(mb);
}

void DesktopApplication::launchUrl(const std::string& url) {
    // The desktop's own opener (xdg-open on Linux), started without a shell,
    // so nothing in the address is run as a command.
    if (SDL_OpenURL(url.c_str()) != 0)
        runtime().log().warning("could not open " + url + " in the browser: " + SDL_GetError());
}

Image WindowCapture::capture(int width, int height) {
    if (!capturable(width, height)) return Image{};
    // Draws the last presented frame anew at the requested size instead of reading the window's
    // pixels.
    return drawing_.renderer().drawToImage(drawing_.lastFrame(), width, height);
}

// Returns null with error filled in when it refuses. On success the runtime owns the backend, so
// the caller must not delete the result.
DesktopBackend* DesktopBackend::install(Runtime& rt, const DesktopOptions& options, std::string& error) {
    // Services in use are not replaced (runtime.h): over another backend's,
    // or once the run has started, the window would show nothing and the
    // backend would take a headless service for its own.
    if (rt.started() || rt.hasService<Input>() || rt.hasService<Drawing>() || rt.hasService<Audio>() ||
        rt.hasService<Application>() || rt.hasService<ScreenCapture>()) {
        error = "the runtime already has a backend or has started: the desktop backend goes on a fresh runtime";
        return nullptr;
    }
    // Opened before the first service is set, so a failure here leaves the runtime as it was.
    std::unique_ptr<Window> opened = Window::open(options.window, error);
    if (!opened) return nullptr;
    std::shared_ptr<Window> window(std::move(opened));
    Log& log = rt.log();
    log.info("window open: renderer " + window->rendererName() + " (" + window->rendererReason() + ")");

    rt.setService(std::make_unique<Input>(rt));
    auto& drawing = rt.setService<Drawing>(std::make_unique<WindowDrawing>(rt, window, options.fontPath));
    rt.setService<Audio>(std::make_unique<SoundDevice>(rt, options.sound));
    rt.setService<Application>(std::make_unique<DesktopApplication>(rt));
    rt.setService<ScreenCapture>(std::make_unique<WindowCapture>(static_cast<WindowDrawing&>(drawing)));
    std::uint64_t seed = options.seed;
    // Seed 0 asks for a different seed on each run, taken from the clock. Setting the lowest bit
    // keeps the result from being 0: a count of 1000 gives 1001.
    if (seed == 0)
        seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) | 1u;
    // No advertising network on the desktop: the client plays the game's own cards.
    installLocalServices(rt, {options.dataDir, seed, true});
    // Follows installLocalServices, because the screens are made the presenter of the Ads and
    // GameServices clients installed there.
    auto& screens = rt.setService(std::make_unique<ServiceScreens>(rt));
    rt.service<Ads>().setPresenter(&screens);
    rt.service<Ads>().startWithoutNetwork();
    rt.service<GameServices>().setPresenter(&screens);
    static_cast<WindowDrawing&>(drawing).setScreens(&screens);
    auto& backend = rt.setService(std::make_unique<DesktopBackend>(rt, window));
    // Needs the Application and ScreenCapture services set above; it replaces their default 1024
    // by 768 before the first frame.
    backend.syncScreenSize();
    return &backend;
}

// The casts here and in sound hold because install put exactly these types in.
WindowDrawing& DesktopBackend::drawing() const { return static_cast<WindowDrawing&>(rt_.service<Drawing>()); }
SoundDevice& DesktopBackend::sound() const { return static_cast<SoundDevice&>(rt_.service<Audio>()); }

void DesktopBackend::syncScreenSize() {
    const PixelRect& s = window_->letterbox().screen();
    auto& app = rt_.service<Application>();
    // Sizes are set only when they differ, so a pass without a resize makes no call to either
    // service.
    if (app.screenWidth() != s.width || app.screenHeight() != s.height) app.setScreenSize(s.width, s.height);
    auto& cap = rt_.service<ScreenCapture>();
    if (cap.screenWidth() != s.width || cap.screenHeight() != s.height) cap.setScreenSize(s.width, s.height);
}

void DesktopBackend::pumpEvents() {
    // While a service's screen is open the scene hears nothing.
    ServiceScreens* screens = rt_.findService<ServiceScreens>();
    window_->pumpEvents(screens && screens->holdsInput() ? screens->input() : input());
    // Follows the window's events, since one of them may have changed its size.
    syncScreenSize();
    while (auto pause = window_->takePauseChange()) rt_.applicationPause(*pause);
    if (window_->closeRequested()) rt_.quit();
}

void DesktopBackend::frame(std::int64_t micros) {
    pumpEvents();
    // A close request found while pumping stops the frame from being run.
    if (!rt_.quitRequested()) rt_.frame(micros);
}

void DesktopBackend::run() {
    RealTimeDriver driver(rt_);
    for (;;) {
        pumpEvents();
        // Checked between events and step, so closing the window ends the loop without another
        // frame; a quit asked for during a step is seen on the next pass.
        if (rt_.quitRequested()) break;
        driver.step();
    }
}

}  // namespace eng::desktop
