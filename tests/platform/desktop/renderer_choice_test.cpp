// The window's renderer by what the machine has: the decision from the
// environment and the OpenGL renderer's name, and the window that follows
// it on a display without OpenGL (SDL's dummy video driver).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/desktop/renderer_choice.h"
#include "tests/platform/desktop/headless_display.h"
#include "tests/platform/services_temp_dir.h"

namespace {

using namespace eng::desktop;
using Kind = RendererChoice::Kind;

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RendererChoice choice = chooseRenderer({c.environmentDriver, c.glRenderer});
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_NE(choice.reason.find(c.reasonHas), std::string::npos) << choice.reason;
    }
}

// SDL_RENDER_DRIVER cleared for one test, and put back as it was.
class WithoutRenderDriver : public ::testing::Test {
protected:
    void SetUp() override {
        td_test::useHeadlessDisplay();
        if (const char* v = std::getenv("SDL_RENDER_DRIVER")) saved_ = v;
        ::unsetenv("SDL_RENDER_DRIVER");
    }
    void TearDown() override {
        if (saved_)
            ::setenv("SDL_RENDER_DRIVER", saved_->c_str(), 1);
        else
            ::unsetenv("SDL_RENDER_DRIVER");
    }
    std::optional<std::string> saved_;
};

TEST_F(WithoutRenderDriver, OnADisplayWithoutOpenGlTheWindowDrawsInSoftwareAndTheLogSaysWhy) {
    const RendererFacts facts = machineRendererFacts();
    EXPECT_EQ(facts.environmentDriver, "");
    EXPECT_EQ(facts.openGlRenderer, std::nullopt);  // the dummy driver has none

    td_test::TempDir dir;
    eng::Runtime rt;
    DesktopOptions o;
    o.window.hidden = true;
    o.sound = false;
    o.dataDir = dir.path();
    std::string error;
    DesktopBackend* desktop = DesktopBackend::install(rt, o, error);
    ASSERT_NE(desktop, nullptr) << error;
    EXPECT_EQ(desktop->window().rendererName(), "software");
    EXPECT_TRUE(rt.log().contains("window open: renderer software (no OpenGL here: SDL's software renderer, "
                                  "framebuffer acceleration off)"));
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
}

TEST_F(WithoutRenderDriver, TheEnvironmentsDriverIsAskedForAndNamedInTheLog) {
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    const RendererFacts facts = machineRendererFacts();
    EXPECT_EQ(facts.environmentDriver, "software");
    EXPECT_EQ(facts.openGlRenderer, std::nullopt);  // not asked

    td_test::TempDir dir;
    eng::Runtime rt;
    DesktopOptions o;
    o.window.hidden = true;
    o.sound = false;
    o.dataDir = dir.path();
    std::string error;
    ASSERT_NE(DesktopBackend::install(rt, o, error), nullptr) << error;
    EXPECT_TRUE(rt.log().contains("window open: renderer software (SDL_RENDER_DRIVER=software in the environment)"));
}

}  // namespace
