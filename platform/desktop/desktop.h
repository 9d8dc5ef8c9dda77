#pragma once
// The desktop backend: the game in a window, played with the mouse and
// keyboard, heard through the sound device.
//
//   eng::Runtime rt;
//   std::string error;
//   auto* desktop = eng::desktop::DesktopBackend::install(rt, {}, error);
//   if (!desktop) { /* no display: say so, run headless instead */ }
//   content::registerGameContent(rt);
//   rt.loadSceneNow(...);
//   desktop->run();             // until the game quits or the window closes
//
// It installs every service the headless backend does (backend.h), with the
// window's own input feed, drawing, sound, application (screen size, opening
// web addresses in the browser) and screen capture, and the same local
// stores in the data folder. The advertising client has no network: it
// plays a card of the game's own instead (service_screens.h), which with the
// services' leaderboard, achievements and cloud notices is drawn over the
// scene, and holds the game's input while a screen is open. The game's screen is the window's letterboxed
// 4:3 area (letterbox.h); its size follows the window.
//
// Frames run on the real clock at the game's target frame rate (60 unless
// it sets one; realtime.h), with the fixed steps the runtime owes. Between
// frames the window's events are fed to the input service; minimising the
// window pauses the application (the game saves), bringing it back resumes
// it; closing the window ends the run as the game's own quit does.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/capture.h"
#include "platform/desktop/renderer.h"
#include "platform/desktop/service_screens.h"
#include "platform/desktop/sound_device.h"
#include "platform/desktop/window.h"
#include "platform/drawing.h"
#include "platform/input.h"
#include "platform/runtime.h"

namespace eng::desktop {

struct DesktopOptions {
    WindowOptions window;
    bool sound = true;                  // open the sound device
    std::filesystem::path dataDir;      // empty: from the environment (storage.h)
    std::uint64_t seed = 0;             // of the random source; 0: from the clock
    std::filesystem::path fontPath;     // empty: $TD_FONT, then the Debian font package's
};

// Draws each finished frame into the window and shows it.
class WindowDrawing : public Drawing {
public:
    WindowDrawing(Runtime& rt, std::shared_ptr<Window> window, const std::filesystem::path& fontPath);
    void present(const RenderFrame& frame) override;
    FrameRenderer& renderer() { return renderer_; }
    // The last frame presented, kept for screen captures.
    const RenderFrame& lastFrame() const { return last_; }
    std::int64_t framesPresented() const { return presented_; }
    // Drawn over each frame (not owned).
    void setScreens(const ServiceScreens* screens) { screens_ = screens; }

private:
    std::shared_ptr<Window> window_;
    const ServiceScreens* screens_ = nullptr;
    FrameRenderer renderer_;
    RenderFrame last_;
    std::int64_t presented_ = 0;
};

// Opens web addresses in the desktop's browser (after the checks
// Application::openURL makes).
class DesktopApplication : public Application {
public:
    explicit DesktopApplication(Runtime& rt);

protected:
    void launchUrl(const std::string& url) override;
};

// The screen read back: the last frame drawn again off screen.
class WindowCapture : public ScreenCapture {
public:
    explicit WindowCapture(WindowDrawing& drawing) : drawing_(drawing) {}
    using ScreenCapture::capture;
    Image capture(int width, int height) override;

private:
    WindowDrawing& drawing_;
};

class DesktopBackend : public Service {
public:
    // Opens the window and installs every service; null, with `error`
    // saying why, when no window can be opened (no display). Nothing is
    // installed then, so the caller may install the headless backend. A
    // runtime that has started, or has a backend already, is refused the
    // same way.
    static DesktopBackend* install(Runtime& rt, const DesktopOptions& options, std::string& error);

    DesktopBackend(Runtime& rt, std::shared_ptr<Window> window) : rt_(rt), window_(std::move(window)) {}

    Runtime& runtime() const { return rt_; }
    Window& window() const { return *window_; }
    WindowDrawing& drawing() const;
    SoundDevice& sound() const;
    Input& input() const { return rt_.service<Input>(); }
    ServiceScreens& screens() const { return rt_.service<ServiceScreens>(); }

    // Feeds the window's waiting events to the game and keeps the screen
    // size in step with the window; applies a minimise or restore as an
    // application pause or resume. Between frames.
    void pumpEvents();
    // Frames on the real clock until the game quits or the window closes.
    void run();
    // One frame of `micros` (tests: the window on a virtual clock).
    void frame(std::int64_t micros);

private:
    void syncScreenSize();
    Runtime& rt_;
    std::shared_ptr<Window> window_;
};

}  // namespace eng::desktop
