#pragma once
// The whole game in a window nobody sees (tests/platform/desktop/
// headless_display.h), with the window's own events for presses and keys.
// With TD_SHOT_DIR set, a test also leaves its screenshots there (PNG).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/GameContent.h"
#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/desktop/desktop.h"
#include "platform/image.h"
#include "platform/sprites.h"
#include "tests/platform/desktop/headless_display.h"
#include "tests/platform/services_temp_dir.h"

namespace td_test {

using eng::Vec2;
using eng::Vec3;

class DesktopGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDisplay();
        eng::desktop::DesktopOptions o;
        o.window.hidden = true;
        o.dataDir = dir_.path();
        o.seed = 11;
        std::string error;
        backend_ = eng::desktop::DesktopBackend::install(rt_, o, error);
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
    void enterFirstBattle() {
        openMenu();
        click(screenPoint(node("Start_Button")));
        ASSERT_TRUE(runUntilScene("LevelScene", 300));
        step(60);
        click(screenPoint(node("Play_Button")));
        ASSERT_TRUE(runUntilScene("GameScene Level 1", 900));
        step(60);
    }

    // The screen rectangle of what the first renderer on `n` shows.
    struct Rect {
        float x0, y0, x1, y1;
    };
    Rect screenRect(eng::Node& n) {
        const eng::Bounds b = n.getComponent<eng::Renderer>()->bounds();
        const Vec2 a = screenPoint(n, b.center - n.position() - b.extents);
        const Vec2 c = screenPoint(n, b.center - n.position() + b.extents);
        return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    }
    // Where a label's letters are on the screen: the pixels that change when
    // it is hidden (nothing else moves while time stands still), within
    // `rows` pixels above and below it.
    Rect letters(const std::string& label, float rows) {
        auto* text = node(label).getComponent<eng::TextMesh>();
        step();
        const eng::Image with = shot(("panel_" + label).c_str());
        text->setEnabled(false);
        step();
        const eng::Image without = rt_.service<eng::ScreenCapture>().capture();
        text->setEnabled(true);
        const float y = screenPoint(node(label)).y;
        Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (int py = std::max(0, int(y - rows)); py < std::min(with.height, int(y + rows)); ++py)
            for (int px = 0; px < with.width; ++px) {
                const eng::Color32 a = with.at(px, py), b = without.at(px, py);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 40) continue;
                r = {std::min(r.x0, float(px)), std::min(r.y0, float(py)), std::max(r.x1, float(px)),
                     std::max(r.y1, float(py))};
            }
        return r;
    }

    TempDir dir_;
    eng::Runtime rt_;
    eng::desktop::DesktopBackend* backend_ = nullptr;
};

}  // namespace td_test
