// The window's renderer by what the machine has: the decision from the
// environment and the OpenGL renderer's name, and the window that follows
// it on a display without OpenGL (SDL's dummy video driver).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/renderer_choice.h"
#include "tests/platform/desktop/headless_display.h"
#include "tests/platform/services_temp_dir.h"

namespace {

using namespace eng::desktop;
using Kind = RendererChoice::Kind;

RendererFacts facts(const std::string& environmentDriver, const std::optional<std::string>& glRenderer,
                    bool sdlHasTheDriver = true) {
    RendererFacts f;
    f.environmentDriver = environmentDriver;
    f.openGlRenderer = glRenderer;
    f.environmentDriverIsSdls = sdlHasTheDriver;
    return f;
}

TEST(RendererChoice, OpenGlDrawnOnTheCpuIsToldFromADevice) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE", true},  // whatever the case
        {"softpipe", true},
        {"Software Rasterizer", true},  // swrast's own name
        {"swrast", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},  // under another layer
        {"", true},                                         // names nothing
        {"   ", true},
        {"Example GPU 5000 (0x1234)", false},
        {"Virtual device 3D, OpenGL 4.3", false},
        {"pipe of the device", false},  // "pipe" alone is no software driver
    };
    for (const Case& c : cases) EXPECT_EQ(isSoftwareOpenGl(c.glRenderer), c.software) << '"' << c.glRenderer << '"';
}

TEST(RendererChoice, TheEnvironmentWinsThenARealDeviceIsAcceleratedElseSoftware) {
    struct Case {
        const char* what;
        std::string environmentDriver;
        std::optional<std::string> glRenderer;
        Kind kind;
        const char* reasonHas;
        bool sdlHasTheDriver = true;
    };
    const Case cases[] = {
        {"a graphics device", "", "Example GPU 5000", Kind::Accelerated, "\"Example GPU 5000\", a graphics device"},
        {"emulated OpenGL", "", "llvmpipe (LLVM 15.0.6, 256 bits)", Kind::Software,
         "\"llvmpipe (LLVM 15.0.6, 256 bits)\", emulated on the CPU: SDL's software renderer, framebuffer acceleration off"},
        {"softpipe", "", "softpipe", Kind::Software, "emulated on the CPU"},
        {"no OpenGL", "", std::nullopt, Kind::Software, "no OpenGL here: SDL's software renderer, framebuffer acceleration off"},
        {"the environment over a device", "software", "Example GPU 5000", Kind::FromEnvironment,
         "SDL_RENDER_DRIVER=software in the environment"},
        {"the environment over emulated OpenGL", "opengl", "llvmpipe", Kind::FromEnvironment,
         "SDL_RENDER_DRIVER=opengl in the environment"},
        {"the environment without OpenGL", "opengles2", std::nullopt, Kind::FromEnvironment, "SDL_RENDER_DRIVER=opengles2"},
        {"a driver SDL does not have, over emulated OpenGL", "bogus", "llvmpipe", Kind::Software,
         "SDL_RENDER_DRIVER=bogus names none of SDL's renderers; OpenGL here is \"llvmpipe\", emulated on the CPU", false},
        {"a driver SDL does not have, over a device", "bogus", "Example GPU 5000", Kind::Accelerated,
         "SDL_RENDER_DRIVER=bogus names none of SDL's renderers; OpenGL here is \"Example GPU 5000\", a graphics device",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RendererChoice choice = chooseRenderer(facts(c.environmentDriver, c.glRenderer, c.sdlHasTheDriver));
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_NE(choice.reason.find(c.reasonHas), std::string::npos) << choice.reason;
    }
}

// A hidden, silent window with its data in DIR.
DesktopOptions hiddenWindowIn(const std::filesystem::path& dir) {
    DesktopOptions o;
    o.window.hidden = true;
    o.sound = false;
    o.dataDir = dir;
    return o;
}

// SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION cleared for one test,
// and put back as they were.
class WithoutRenderDriver : public ::testing::Test {
protected:
    static constexpr const char* kNames[] = {"SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"};
    void SetUp() override {
        td_test::useHeadlessDisplay();
        for (int i = 0; i < 2; ++i) {
            if (const char* v = std::getenv(kNames[i])) saved_[i] = v;
            ::unsetenv(kNames[i]);
        }
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            if (saved_[i])
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    std::optional<std::string> saved_[2];
};

TEST_F(WithoutRenderDriver, OnADisplayWithoutOpenGlTheWindowDrawsInSoftwareAndTheLogSaysWhy) {
    const RendererFacts facts = machineRendererFacts();
    EXPECT_EQ(facts.environmentDriver, "");
    EXPECT_EQ(facts.openGlRenderer, std::nullopt);  // the dummy driver has none

    td_test::TempDir dir;
    eng::Runtime rt;
    std::string error;
    DesktopBackend* desktop = DesktopBackend::install(rt, hiddenWindowIn(dir.path()), error);
    ASSERT_NE(desktop, nullptr) << error;
    EXPECT_EQ(desktop->window().rendererName(), "software");
    EXPECT_TRUE(rt.log().contains("window open: renderer software (no OpenGL here: SDL's software renderer, "
                                  "framebuffer acceleration off)"));
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
}

// SDL_FRAMEBUFFER_ACCELERATION in the environment wins over the window's
// "off" (SDL reads the environment first), and the log says whose word the
// software renderer's way to the window is.
TEST_F(WithoutRenderDriver, TheEnvironmentsFramebufferAccelerationIsNamedInTheLog) {
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
    td_test::TempDir dir;
    eng::Runtime rt;
    std::string error;
    ASSERT_NE(DesktopBackend::install(rt, hiddenWindowIn(dir.path()), error), nullptr) << error;
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "1");
    EXPECT_TRUE(rt.log().contains("window open: renderer software (no OpenGL here: SDL's software renderer, "
                                  "framebuffer acceleration as SDL_FRAMEBUFFER_ACCELERATION=1 in the environment says)"))
        << rt.log().entries().front().text;
}

// SDL_RENDER_DRIVER naming none of SDL's renderers (a slip of the pen, a
// renderer of another system) is no choice: SDL would take its own pick,
// OpenGL however it is drawn, so the window decides as without one.
TEST_F(WithoutRenderDriver, AnEnvironmentDriverSdlDoesNotHaveIsNoChoice) {
    struct Case {
        const char* environmentDriver;
        const char* logHas;
    };
    const Case cases[] = {
        {"bogus", "renderer software (SDL_RENDER_DRIVER=bogus names none of SDL's renderers; no OpenGL here: "
                  "SDL's software renderer, framebuffer acceleration off)"},
        {" software", "renderer software (SDL_RENDER_DRIVER= software names none of SDL's renderers; no OpenGL"},
        {"direct3d", "(SDL_RENDER_DRIVER=direct3d names none of SDL's renderers; no OpenGL"},
        {"SOFTWARE", "renderer software (SDL_RENDER_DRIVER=SOFTWARE in the environment)"},  // SDL's names, any case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environmentDriver);
        ::setenv("SDL_RENDER_DRIVER", c.environmentDriver, 1);
        td_test::TempDir dir;
        eng::Runtime rt;
        std::string error;
        ASSERT_NE(DesktopBackend::install(rt, hiddenWindowIn(dir.path()), error), nullptr) << error;
        EXPECT_TRUE(rt.log().contains(c.logHas)) << rt.log().entries().front().text;
    }
}

TEST_F(WithoutRenderDriver, TheEnvironmentsDriverIsAskedForAndNamedInTheLog) {
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    const RendererFacts facts = machineRendererFacts();
    EXPECT_EQ(facts.environmentDriver, "software");
    EXPECT_EQ(facts.openGlRenderer, std::nullopt);  // not asked

    td_test::TempDir dir;
    eng::Runtime rt;
    std::string error;
    ASSERT_NE(DesktopBackend::install(rt, hiddenWindowIn(dir.path()), error), nullptr) << error;
    EXPECT_TRUE(rt.log().contains("window open: renderer software (SDL_RENDER_DRIVER=software in the environment)"));
}

// The renderer made for a window when the one asked for first does not
// open: SDL's renderers stood in for, one kind or both failing (SDL 2 on
// Wayland has no software renderer with framebuffer acceleration off, and
// a graphics device's accelerated one can fail to open too).
TEST_F(WithoutRenderDriver, WhereTheChosenRendererDoesNotOpenTheOtherKindIsTried) {
    struct Case {
        const char* what;
        Kind kind;
        bool softwareOpens;
        bool acceleratedOpens;
        std::vector<std::string> asked;
        bool opens;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"software opens", Kind::Software, true, true, {"software"}, true, "emulated on the CPU: SDL's software renderer"},
        {"software has no way to the window", Kind::Software, false, true, {"software", "accelerated"}, true,
         "framebuffer acceleration off; it did not open (no software here): SDL's accelerated renderer"},
        {"neither opens after software", Kind::Software, false, false, {"software", "accelerated"}, false, ""},
        {"the device's renderer opens", Kind::Accelerated, true, true, {"accelerated"}, true, "a graphics device"},
        {"the device's renderer fails", Kind::Accelerated, true, false, {"accelerated", "software"}, true,
         "a graphics device; it did not open (no accelerated here): SDL's software renderer, framebuffer acceleration off"},
        {"the environment's fails", Kind::FromEnvironment, true, false, {"accelerated", "software"}, true,
         "in the environment; it did not open (no accelerated here): SDL's software renderer"},
    };
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RendererChoice choice = c.kind == Kind::Software      ? chooseRenderer(facts("", "llvmpipe"))
                                      : c.kind == Kind::Accelerated ? chooseRenderer(facts("", "Example GPU 5000"))
                                                                    : chooseRenderer(facts("opengl", std::nullopt));
        ASSERT_EQ(choice.kind, c.kind);
        std::vector<std::string> asked;
        auto open = [&](SDL_Window* w, std::uint32_t flags) -> SDL_Renderer* {
            const bool software = (flags & SDL_RENDERER_SOFTWARE) != 0;
            asked.push_back(software ? "software" : "accelerated");
            if (!(software ? c.softwareOpens : c.acceleratedOpens)) {
                SDL_SetError("no %s here", software ? "software" : "accelerated");
                return nullptr;
            }
            return SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);  // the one the dummy driver has
        };
        std::string reason;
        SDL_Renderer* renderer = createChosenRenderer(window, choice, reason, open);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(renderer != nullptr, c.opens);
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
        if (renderer) SDL_DestroyRenderer(renderer);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On an X display (run with DISPLAY set; skipped without one) whose OpenGL
// cannot make a context: its driver is not where the library looks, and the
// X server refuses the indirect context the library falls back on with an X
// error, which ends the process unless someone handles it. The probe still
// answers. In a process of its own: the machine's OpenGL, once loaded,
// stays loaded.
TEST(RendererProbeDeathTest, AnOpenGlThatFailsWithAnXErrorDoesNotEndTheGame) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::setenv("LIBGL_DRIVERS_PATH", "/nonexistent", 1);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                std::fprintf(stderr, "the X display did not open: %s\n", SDL_GetError());
                std::_Exit(2);
            }
            const std::optional<std::string> gl = probeOpenGlRenderer();
            std::fprintf(stderr, "the probe answered: %s\n", gl ? gl->c_str() : "no OpenGL");
            std::_Exit(0);  // no exit handlers: the leak check would count the OpenGL library's own
        },
        ::testing::ExitedWithCode(0), "the probe answered");
}

}  // namespace
