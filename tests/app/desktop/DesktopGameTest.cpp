// The whole game in a window nobody sees: the scenes drawn where they put
// their objects, presses and keys arriving as the window's own events.
// With TD_SHOT_DIR set, each test also leaves its screenshots there (PNG).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "content/GameContent.h"
#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/desktop/desktop.h"
#include "platform/image.h"
#include "tests/platform/desktop/headless_display.h"
#include "tests/platform/services_temp_dir.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using namespace eng::desktop;

class DesktopGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        td_test::useHeadlessDisplay();
        DesktopOptions o;
        o.window.hidden = true;
        o.dataDir = dir_.path();
        o.seed = 11;
        std::string error;
        backend_ = DesktopBackend::install(rt_, o, error);
        ASSERT_NE(backend_, nullptr) << error;
        content::registerGameContent(rt_);
        rt_.loadSceneNow(content::kFirstScene);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) backend_->frame(16667);
    }
    bool runUntilScene(const std::string& scene, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (rt_.activeSceneName() == scene) return true;
            step();
        }
        return rt_.activeSceneName() == scene;
    }
    eng::Image shot(const char* name) {
        eng::Image img = rt_.service<eng::ScreenCapture>().capture();
        if (const char* dir = std::getenv("TD_SHOT_DIR"); dir && *dir) {
            const auto png = eng::encodePng(img, eng::PngChannels::Rgb);
            std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        return img;
    }
    eng::Node& node(const std::string& name) {
        eng::Node* n = rt_.findByName(name);
        if (!n) throw std::runtime_error("no object " + name);
        return *n;
    }
    // Where an object is on the screen, as its camera sees it.
    Vec2 screenPoint(eng::Node& n, Vec3 offset = {}) {
        const eng::Camera* cam = n.getComponentInParent<eng::Camera>();
        if (!cam) cam = eng::Camera::main(rt_);
        return cam->worldToScreenPoint(n.position() + offset).xy();
    }
    static eng::Color32 pixel(const eng::Image& img, Vec2 p) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        return img.contains(x, y) ? img.at(x, y) : eng::Color32{};
    }

    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // A left click as the window reports it: down in one frame, up in the next.
    void click(Vec2 screen) {
        const Vec2 w = backend_->window().letterbox().screenToWindow(screen);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(w.x);
            e.button.y = static_cast<int>(w.y);
            push(e);
            step();
        }
    }
    void tapKey(SDL_Keycode k) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = k;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            push(e);
            step();
        }
    }
    void openMenu() {
        ASSERT_TRUE(runUntilScene("MenuScene", 600));
        step(60);  // the fade-in is over
    }

    td_test::TempDir dir_;
    eng::Runtime rt_;
    DesktopBackend* backend_ = nullptr;
};

TEST_F(DesktopGameTest, TheSplashAndTheMenuAreDrawnWithTheButtonsWhereTheSceneHasThem) {
    step(30);
    const eng::Image splash = shot("splash");
    ASSERT_EQ(splash.width, 1024);
    const eng::Color32 mid = pixel(splash, {512, 384});
    EXPECT_GT(mid.r + mid.g + mid.b, 30) << "the splash shows its picture";

    openMenu();
    const eng::Image menu = shot("menu");
    // The start button's plate, off its word: a green button.
    const eng::Color32 start = pixel(menu, screenPoint(node("Start_Button"), {-1.6f, -0.5f, 0}));
    EXPECT_GT(start.g, start.r + 40) << int(start.r) << "," << int(start.g) << "," << int(start.b);
    // The exit button is red, and the background between them is neither.
    const eng::Color32 exit = pixel(menu, screenPoint(node("Exit_Button"), {-1.6f, -0.5f, 0}));
    EXPECT_GT(exit.r, exit.g + 60);
    const eng::Color32 between = pixel(menu, screenPoint(node("Start_Button"), {7.0f, 0, 0}));
    EXPECT_LT(std::abs(int(between.r) - int(between.g)), 60);
    // The word on the start button: white letters at its middle.
    int bright = 0;
    const Vec2 c = screenPoint(node("Start_Button"));
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -50; dx <= 50; ++dx) {
            const eng::Color32 p = pixel(menu, {c.x + dx, c.y + dy});
            bright += p.r > 220 && p.g > 220 && p.b > 220;
        }
    EXPECT_GT(bright, 40);
}

TEST_F(DesktopGameTest, AClickInTheWindowReachesAMenuButton) {
    openMenu();
    const float restY = node("OptionsMenu").position().y;
    click(screenPoint(node("Options_Button")));
    step(90);
    EXPECT_GT(node("OptionsMenu").position().y, restY + 5.0f) << "the options panel slides in";
    shot("menu_options");
}

TEST_F(DesktopGameTest, EscapeInTheLevelSelectReachesItsBackKeyHandler) {
    openMenu();
    click(screenPoint(node("Start_Button")));
    ASSERT_TRUE(runUntilScene("LevelScene", 300));
    step(60);
    const eng::Image levels = shot("level_select");
    const eng::Color32 play = pixel(levels, screenPoint(node("Play_Button"), {-1.4f, -0.5f, 0}));
    EXPECT_GT(play.g, play.r + 40) << "the green play button";
    tapKey(SDLK_ESCAPE);
    EXPECT_TRUE(runUntilScene("MenuScene", 300));
}

TEST_F(DesktopGameTest, TheFirstBattleIsDrawnAndItsHudAnswersClicks) {
    if (!rt_.hasScene("GameScene Level 1")) GTEST_SKIP() << "the battle scene is not part of the game yet";
    openMenu();
    click(screenPoint(node("Start_Button")));
    ASSERT_TRUE(runUntilScene("LevelScene", 300));
    step(60);
    click(screenPoint(node("Play_Button")));
    ASSERT_TRUE(runUntilScene("GameScene Level 1", 900));
    step(600);  // ten seconds: the first units are on the roads
    const eng::Image battle = shot("battle");
    // The map fills the middle of the screen; the HUD's bars the top and bottom.
    const eng::Color32 ground = pixel(battle, {100, 384});
    EXPECT_GT(ground.r + ground.g + ground.b, 90) << "the map is drawn";
    const eng::Color32 top = pixel(battle, {512, 730});
    EXPECT_LT(top.r + top.g + top.b, 300) << "the HUD's dark top bar";

    // The settings button pauses the battle and shows the settings panel.
    click(screenPoint(node("Button_Options")));
    step(30);
    EXPECT_EQ(rt_.time().timeScale(), 0.0f);
    shot("battle_settings");
    tapKey(SDLK_ESCAPE);  // the back key closes it again
    step(5);
    EXPECT_GT(rt_.time().timeScale(), 0.0f);
}

}  // namespace
