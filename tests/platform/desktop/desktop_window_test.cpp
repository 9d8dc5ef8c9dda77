// The desktop backend in a real window (SDL's off-screen video driver in CI):
// frames drawn where the cameras put things, in depth order, letterboxed;
// the window's mouse, wheel and keys reaching the game's input; sound
// voices ending with their sources.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/camera.h"
#include "platform/desktop/desktop.h"
#include "platform/drawing.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "tests/platform/desktop/headless_display.h"
#include "tests/platform/services_temp_dir.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using namespace eng::desktop;

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        td_test::useHeadlessDisplay();
        DesktopOptions o;
        o.window.hidden = true;
        o.dataDir = dir_.path();
        o.seed = 7;
        std::string error;
        backend_ = DesktopBackend::install(rt_, o, error);
        ASSERT_NE(backend_, nullptr) << error;
    }

    // A camera of size 5 at the origin looking along +z.
    eng::Camera& camera() {
        eng::Node& n = rt_.createNode("Main Camera");
        n.setTag("MainCamera");
        n.setPosition({0, 0, -10});
        auto& c = n.addComponent<eng::Camera>();
        c.setOrthographicSize(5.0f);
        return c;
    }
    eng::Sprite& sprite(const char* name, Vec3 at, const char* shows, Vec2 size = {2, 2}) {
        auto sheet = std::make_shared<eng::SpriteCollection>("test", std::vector<eng::SpriteDefinition>{{shows, size}});
        eng::Node& n = rt_.createNode(name);
        n.setPosition(at);
        return n.addComponent<eng::Sprite>(sheet, shows);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) backend_->frame(16667);
    }
    eng::Image shot() { return rt_.service<eng::ScreenCapture>().capture(); }
    // The colour of the captured screen at a world point the camera sees.
    eng::Color32 at(const eng::Image& img, const eng::Camera& cam, Vec3 world) {
        const Vec3 s = cam.worldToScreenPoint(world);
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        return img.contains(x, y) ? img.at(x, y) : eng::Color32{};
    }
    static bool isRed(eng::Color32 c) { return c.r > 200 && c.g < 60 && c.b < 60; }
    static bool isBlue(eng::Color32 c) { return c.b > 200 && c.r < 60 && c.g < 100; }
    static bool isBlack(eng::Color32 c) { return c.r < 10 && c.g < 10 && c.b < 10; }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void mouseButton(Uint32 type, Vec2 screen) {
        const Vec2 w = backend_->window().letterbox().screenToWindow(screen);
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(backend_->window().sdlWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(w.x);
        e.button.y = static_cast<int>(w.y);
        push(e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }

    td_test::TempDir dir_;
    eng::Runtime rt_;
    DesktopBackend* backend_ = nullptr;
};

TEST_F(DesktopWindowTest, EveryServiceIsInstalledAndTheScreenIsTheWindowsFourByThreeArea) {
    EXPECT_TRUE(eng::missingServices(rt_).empty());
    const auto& app = rt_.service<eng::Application>();
    EXPECT_EQ(app.screenWidth(), 1024);
    EXPECT_EQ(app.screenHeight(), 768);
    EXPECT_EQ(app.platformName(), "Desktop");

    // A wide window: the screen keeps 4:3 and follows the window.
    SDL_SetWindowSize(backend_->window().sdlWindow(), 1600, 900);
    step();
    EXPECT_EQ(app.screenWidth(), 1200);
    EXPECT_EQ(app.screenHeight(), 900);
    EXPECT_EQ(rt_.service<eng::ScreenCapture>().screenWidth(), 1200);
}

TEST_F(DesktopWindowTest, SpritesAreDrawnWhereTheCameraSeesThemNearerOverFarther) {
    const eng::Camera& cam = camera();
    sprite("far", {0, 0, 1}, "red", {4, 4});
    sprite("near", {1, 0, 0}, "blue", {2, 2});
    sprite("away", {-3, 3, 0}, "red", {1, 1}).setColor({0, 0, 1, 1});  // a red picture tinted to blue's channel
    step(2);
    const eng::Image img = shot();
    ASSERT_EQ(img.width, 1024);
    EXPECT_TRUE(isRed(at(img, cam, {-1.5f, 0, 0}))) << "the far sprite where the near one is not";
    EXPECT_TRUE(isBlue(at(img, cam, {1.2f, 0.5f, 0}))) << "the near sprite over the far one";
    const eng::Color32 tinted = at(img, cam, {-3, 3, 0});
    EXPECT_TRUE(tinted.r < 10 && tinted.g < 10) << "red times a colour of no red has no red";
    EXPECT_TRUE(isBlack(at(img, cam, {5, -4, 0}))) << "nothing drawn there";
    EXPECT_GT(backend_->drawing().framesPresented(), 0);
}

TEST_F(DesktopWindowTest, TextTheGuiPassAndAfterRenderQuadsLandWhereTheGameDrewThem) {
    const eng::Camera& cam = camera();
    eng::Node& label = rt_.createNode("label");
    label.setPosition({0, 2, 0});
    auto& text = label.addComponent<eng::TextMesh>("WWWWWW");
    text.setScale({20, 20, 20});
    text.commit();
    auto& drawing = rt_.service<eng::Drawing>();
    struct Painter : eng::Component {
        void onGui() override {
            runtime().service<eng::Drawing>().drawTexture({0, 0, 100, 50}, nullptr, eng::Color{0, 1, 0, 1});
        }
        void onAfterRender() override {
            eng::Material m;
            runtime().service<eng::Drawing>().drawQuad(m, {Vec2{0.9f, 0.0f}, Vec2{1.0f, 0.0f}, Vec2{1.0f, 0.1f}, Vec2{0.9f, 0.1f}},
                                                      eng::Color{1, 0, 0, 1});
        }
    };
    rt_.createNode("painter").addComponent<Painter>();
    (void)drawing;
    step(2);
    const eng::Image img = shot();
    // GUI pixels run from the top left: the green rectangle is in the top-left corner.
    const eng::Color32 gui = img.at(20, 768 - 10);
    EXPECT_TRUE(gui.g > 200 && gui.r < 50) << int(gui.r) << "," << int(gui.g) << "," << int(gui.b);
    EXPECT_TRUE(isBlack(img.at(20, 10)));
    // After-render coordinates run from the bottom left: the red quad is in the bottom-right corner.
    EXPECT_TRUE(isRed(img.at(1010, 20)));
    // The text: some bright pixels in a band around its place, none far below.
    ASSERT_TRUE(backend_->drawing().renderer().hasFont()) << "install fonts-dejavu-core";
    const Vec3 p = cam.worldToScreenPoint({0, 2, 0});
    int bright = 0;
    for (int y = static_cast<int>(p.y) - 20; y < static_cast<int>(p.y) + 20; ++y)
        for (int x = 300; x < 724; ++x) bright += img.at(x, y).r > 200;
    EXPECT_GT(bright, 200);
}

TEST_F(DesktopWindowTest, AClockLabelChangingEveryFrameKeepsTheTextCacheBounded) {
    camera();
    eng::Node& n = rt_.createNode("clock");
    auto& text = n.addComponent<eng::TextMesh>("0");
    text.setScale({10, 10, 10});
    std::size_t most = 0;
    for (int i = 0; i < 800; ++i) {
        text.setText(std::to_string(i));
        text.commit();
        step();
        most = std::max(most, backend_->drawing().renderer().cachedTexts());
    }
    EXPECT_LE(most, 601u);
    EXPECT_LT(backend_->drawing().renderer().cachedTexts(), 400u);  // the old ones went
}

TEST_F(DesktopWindowTest, AThickRingOfLineSegmentsIsDrawnWithoutGaps) {
    const eng::Camera& cam = camera();
    eng::Node& n = rt_.createNode("range");
    auto& line = n.addComponent<eng::LineRenderer>();
    const int points = 41;  // a closed ring of 40 segments
    line.setPositionCount(points);
    for (int i = 0; i < points; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / (points - 1);
        line.setPosition(i, {3.0f * std::cos(a), 3.0f * std::sin(a), 0.0f});
    }
    line.setWidth(2.0f, 2.0f);
    line.setColors({1, 0, 0, 1}, {1, 0, 0, 1});
    step(2);
    const eng::Image img = shot();
    // Around the ring, just inside its outer edge, every sample is red.
    for (int i = 0; i < 360; i += 3) {
        const float a = 0.0174533f * static_cast<float>(i);
        ASSERT_TRUE(isRed(at(img, cam, {3.85f * std::cos(a), 3.85f * std::sin(a), 0}))) << i << " degrees";
    }
    EXPECT_TRUE(isBlack(at(img, cam, {0, 0, 0})));
}

// The software renderer draws thin lines of one colour as one-pixel lines:
// each still lands on its points, and a point that is not a number or lies
// far off the screen leaves a gap there instead of a stray line.
TEST_F(DesktopWindowTest, ThinLinesLandOnTheirPointsAndSkipPointsOffAnyScreen) {
    const eng::Camera& cam = camera();
    eng::Node& n = rt_.createNode("ring");
    auto& line = n.addComponent<eng::LineRenderer>();
    const int points = 61;
    line.setPositionCount(points);
    for (int i = 0; i < points; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / (points - 1);
        line.setPosition(i, {3.0f * std::cos(a), 3.0f * std::sin(a), 0.0f});
    }
    line.setWidth(0.03f, 0.03f);  // about two pixels
    line.setColors({1, 0, 0, 1}, {1, 0, 0, 1});
    eng::Node& m = rt_.createNode("broken");
    auto& broken = m.addComponent<eng::LineRenderer>();
    broken.setPositionCount(5);
    const float nan = std::nanf("");
    const Vec3 path[5] = {{-4, -4, 0}, {-1, -4, 0}, {nan, 0, 0}, {1e30f, -1e30f, 0}, {4, -4, 0}};
    for (int i = 0; i < 5; ++i) broken.setPosition(i, path[i]);
    broken.setWidth(0.02f, 0.02f);
    broken.setColors({0, 0, 1, 1}, {0, 0, 1, 1});
    step(2);
    const eng::Image img = shot();
    auto near = [&](Vec3 world, auto test) {
        const Vec3 s = cam.worldToScreenPoint(world);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
                if (img.contains(x, y) && test(img.at(x, y))) return true;
            }
        return false;
    };
    for (int i = 0; i < 360; i += 5) {
        const float a = 0.0174533f * static_cast<float>(i);
        ASSERT_TRUE(near({3.0f * std::cos(a), 3.0f * std::sin(a), 0}, isRed)) << i << " degrees";
    }
    EXPECT_FALSE(near({0, 0, 0}, isRed));
    EXPECT_TRUE(near({-2.5f, -4, 0}, isBlue)) << "the part before the bad points";
    EXPECT_FALSE(near({2.5f, -4, 0}, isBlue)) << "no line through the bad points";
}

// A picture shown at one size and colour for frames running is kept at
// that size and colour and copied straight onto the window: the copy goes
// with its texture, so a texture replaced (its address free for the next),
// a sprite grown, tinted, pushed past the screen's edge or scaled to a size
// no screen has shows what the game shows now, in the window as in a
// capture.
TEST_F(DesktopWindowTest, PicturesCopiedAtTheirSizeFollowTheirTextureSizeAndColour) {
    const eng::Camera& cam = camera();
    auto texture = [](eng::Color32 c) {
        auto t = std::make_shared<eng::TextureAsset>();
        t->name = "plain";
        t->width = t->height = 8;
        t->pixels = std::make_shared<const eng::Image>(8, 8, c);
        return t;
    };
    // The window's own pixel at a world point (the window is the screen).
    auto onScreen = [&](Vec3 world) {
        const Vec3 p = cam.worldToScreenPoint(world);
        SDL_Rect r{static_cast<int>(p.x), 767 - static_cast<int>(p.y), 1, 1};
        Uint8 px[4] = {};
        SDL_RenderReadPixels(backend_->window().renderer(), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
        return eng::Color32{px[0], px[1], px[2], 255};
    };
    auto both = [&](Vec3 world, bool (*test)(eng::Color32)) { return test(onScreen(world)) && test(at(shot(), cam, world)); };
    eng::Sprite& s = sprite("picture", {0, 0, 0}, "white", {2, 2});
    s.material().setTexture(texture({255, 0, 0, 255}));
    step(4);
    EXPECT_TRUE(both({0.9f, 0.9f, 0}, isRed));
    const auto& renderer = backend_->drawing().renderer();
    EXPECT_EQ(renderer.cachedSizedCopies(), 1u);
    for (int round = 0; round < 3; ++round) {
        s.material().setTexture(texture({0, 0, 255, 255}));
        step(3);
        EXPECT_TRUE(both({0.9f, 0.9f, 0}, isBlue)) << round;
        s.material().setTexture(texture({255, 0, 0, 255}));
        step(3);
        EXPECT_TRUE(both({0.9f, 0.9f, 0}, isRed)) << round;
    }
    // The copies of the textures gone went with them (at most the last one
    // replaced is still held by the frame before).
    EXPECT_LE(renderer.cachedSizedCopies(), 2u);
    s.setColor({0, 0, 1, 1});  // red tinted to blue's channel: none left
    step(3);
    EXPECT_TRUE(both({0.9f, 0.9f, 0}, isBlack));
    s.setColor({1, 1, 1, 1});
    s.setScale({2, 2, 2});
    step(3);
    EXPECT_TRUE(both({1.9f, 1.9f, 0}, isRed)) << "the grown sprite to its new edge";
    s.node().setPosition({6.4f, 0, 0});  // half past the right edge
    step(3);
    EXPECT_TRUE(both({6.0f, 0.5f, 0}, isRed));
    EXPECT_TRUE(both({4.6f, 0.5f, 0}, isRed));
    s.node().setPosition({0, 0, 0});
    for (float scale : {1e6f, 1e30f, std::numeric_limits<float>::infinity(), std::nanf(""), 0.0f}) {
        s.setScale({scale, scale, 1});
        step(3);
    }
    s.setScale({1, 1, 1});
    step(3);
    EXPECT_TRUE(both({0.9f, 0.9f, 0}, isRed));
    EXPECT_TRUE(both({1.5f, 1.5f, 0}, isBlack));
}

TEST_F(DesktopWindowTest, AWideWindowIsLetterboxedAndTheMouseMapsThroughTheBars) {
    const eng::Camera& cam = camera();
    sprite("back", {0, 0, 1}, "white", {100, 100});
    SDL_SetWindowSize(backend_->window().sdlWindow(), 1600, 900);
    step();
    // The bars stay black in the window itself.
    backend_->drawing().renderer().draw(backend_->drawing().lastFrame());
    Uint8 px[4] = {};
    SDL_Rect bar{50, 450, 1, 1}, inside{800, 450, 1, 1};
    SDL_RenderReadPixels(backend_->window().renderer(), &bar, SDL_PIXELFORMAT_RGBA32, px, 4);
    EXPECT_LT(px[0], 10);
    SDL_RenderReadPixels(backend_->window().renderer(), &inside, SDL_PIXELFORMAT_RGBA32, px, 4);
    EXPECT_GT(px[0], 240);

    // A press at the window's middle is at the screen's middle.
    mouseButton(SDL_MOUSEBUTTONDOWN, {600, 450});
    step();
    auto& in = rt_.service<eng::Input>();
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_NEAR(in.mousePosition().x, 600, 1);
    EXPECT_NEAR(in.mousePosition().y, 450, 1);
    const Vec3 world = cam.screenToWorldPoint({in.mousePosition().x, in.mousePosition().y, 10});
    EXPECT_NEAR(world.x, 0, 0.05f);
    EXPECT_NEAR(world.y, 0, 0.05f);
    mouseButton(SDL_MOUSEBUTTONUP, {600, 450});
    step();
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_FALSE(in.mouseButton(0));
}

TEST_F(DesktopWindowTest, KeysAndTheWheelReachTheInputAndF11SwitchesTheFullScreen) {
    auto& in = rt_.service<eng::Input>();
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    step();
    EXPECT_TRUE(in.keyDown(eng::Key::Escape));
    key(SDL_KEYUP, SDLK_ESCAPE);
    step();
    EXPECT_TRUE(in.keyUp(eng::Key::Escape));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(wheel);
    step();
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 2 * eng::kScrollAxisPerNotch);
    step();
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0.0f);

    const bool before = backend_->window().fullscreen();
    key(SDL_KEYDOWN, SDLK_F11);
    step();
    EXPECT_NE(backend_->window().fullscreen(), before);
    EXPECT_FALSE(in.keyDown(eng::Key::Escape));
}

TEST_F(DesktopWindowTest, ACaptureFromInsideTheFrameGivesTheLastFrameShownEvenBeforeTheFirst) {
    const eng::Camera& cam = camera();
    sprite("mark", {0, 0, 0}, "red", {2, 2});
    struct Shooter : eng::Component {
        std::vector<eng::Image> shots;
        void onFrame() override { shots.push_back(runtime().service<eng::ScreenCapture>().capture(64, 32)); }
    };
    auto& shooter = rt_.createNode("shooter").addComponent<Shooter>();
    step(3);
    ASSERT_EQ(shooter.shots.size(), 3u);
    EXPECT_EQ(shooter.shots[0].width, 64);
    EXPECT_EQ(shooter.shots[0].height, 32);
    EXPECT_TRUE(isBlack(shooter.shots[0].at(10, 10)));  // nothing shown yet
    const eng::Image full = rt_.service<eng::ScreenCapture>().capture();
    EXPECT_TRUE(isRed(at(full, cam, {0, 0, 0})));
    EXPECT_TRUE(rt_.service<eng::ScreenCapture>().capture(0, 10).empty());
    EXPECT_TRUE(rt_.service<eng::ScreenCapture>().capture(-5, 10).empty());
}

TEST_F(DesktopWindowTest, ClosingTheWindowEndsTheRunAsTheGamesQuitDoes) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    backend_->pumpEvents();
    EXPECT_TRUE(rt_.quitRequested());
    backend_->run();  // returns at once
}

// Minimising pauses the application and bringing the window back resumes
// it, once each, also when both happen between two frames; restoring a
// window from maximised is no pause (the battle would open its options).
TEST_F(DesktopWindowTest, OnlyMinimisingPausesAndOnlyComingBackFromItResumes) {
    struct Pauses : eng::Component {
        std::vector<bool> heard;
        void onApplicationPause(bool paused) override { heard.push_back(paused); }
    };
    auto& pauses = rt_.createNode("listener").addComponent<Pauses>();
    auto window = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(backend_->window().sdlWindow());
        push(e);
    };
    window(SDL_WINDOWEVENT_MAXIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    step();
    EXPECT_EQ(pauses.heard, std::vector<bool>{});
    window(SDL_WINDOWEVENT_MINIMIZED);
    step();
    window(SDL_WINDOWEVENT_MINIMIZED);
    step();
    EXPECT_EQ(pauses.heard, std::vector<bool>{true});
    window(SDL_WINDOWEVENT_RESTORED);
    step();
    EXPECT_EQ(pauses.heard, (std::vector<bool>{true, false}));
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    step();
    EXPECT_EQ(pauses.heard, (std::vector<bool>{true, false, true, false}));
}

// The window's own services could not take the place of those of a backend
// already in use (nor of any once the run has started): the window would
// show nothing, and the backend would take a headless service for its own.
// Such a runtime is refused whole, before a window opens.
TEST(DesktopInstall, ARuntimeWithABackendOrAlreadyRunningIsRefused) {
    td_test::useHeadlessDisplay();
    td_test::TempDir dir;
    DesktopOptions o;
    o.window.hidden = true;
    o.dataDir = dir.path();
    o.sound = false;
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "the headless backend installed" : "a bare runtime that has started");
        std::unique_ptr<eng::Runtime> rt = headless ? std::make_unique<eng::HeadlessRuntime>() : std::make_unique<eng::Runtime>();
        rt->createNode("already here");
        std::string error;
        EXPECT_EQ(DesktopBackend::install(*rt, o, error), nullptr);
        EXPECT_NE(error.find("fresh runtime"), std::string::npos) << error;
        EXPECT_FALSE(rt->hasService<DesktopBackend>());
    }
}

TEST_F(DesktopWindowTest, TouchesReachTheGameOnceAsTouchesAndTheFirstAsTheMouse) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 123456789;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    step();
    auto& in = rt_.service<eng::Input>();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Began);
    EXPECT_NEAR(in.touch(0).position.y, 576, 1);  // a quarter down the window: 3/4 up the screen
    EXPECT_TRUE(in.mouseButtonDown(0));
    e.type = SDL_FINGERUP;
    push(e);
    step();
    EXPECT_EQ(in.touch(0).phase, eng::TouchPhase::Ended);
    EXPECT_TRUE(in.mouseButtonUp(0));
}

TEST_F(DesktopWindowTest, SoundVoicesEndWithTheirSourcesAndTheirClips) {
    SoundDevice& sound = backend_->sound();
    if (!sound.hasDevice()) GTEST_SKIP() << "no sound device here, not even SDL's dummy one";
    eng::Node& n = rt_.createNode("speaker");
    auto& src = n.addComponent<eng::AudioSource>();
    src.setClip(eng::makeClip("menu_music", 95.0f));
    src.setLoop(true);
    src.play();
    src.playOneShot(eng::makeClip("button_click", 0.15f));
    EXPECT_EQ(sound.voiceCount(), 2u);
    step();
    EXPECT_EQ(sound.voiceCount(), 2u);
    src.stop();
    EXPECT_EQ(sound.voiceCount(), 0u);

    src.play();
    n.setActive(false);  // a deactivated object falls silent
    step();
    EXPECT_EQ(sound.voiceCount(), 0u);

    n.setActive(true);
    for (int i = 0; i < 10; ++i) src.playOneShot(eng::makeClip("SOUND_TOWER_FIRE_GUN", 0.2f));
    EXPECT_EQ(sound.voiceCount(), SoundDevice::kMaxVoicesPerClip);
    rt_.destroy(n);
    step();
    EXPECT_EQ(sound.voiceCount(), 0u);
    EXPECT_EQ(sound.madeClips(), 3u);
}

TEST_F(DesktopWindowTest, WhatTheDeviceHearsIsFiniteAndWithinRangeWhateverTheVolumes) {
    SoundDevice& sound = backend_->sound();
    if (!sound.hasDevice()) GTEST_SKIP() << "no sound device here, not even SDL's dummy one";
    eng::Node& n = rt_.createNode("speaker");
    auto& src = n.addComponent<eng::AudioSource>();
    for (float scale : {NAN, INFINITY, -1.0f, 1e30f, 1.0f})
        for (int i = 0; i < 8; ++i) src.playOneShot(eng::makeClip("SOUND_EXPLOSION_" + std::to_string(i), 1.0f), scale);
    std::vector<float> out(4096);
    sound.mixNow(out.data(), static_cast<int>(out.size()));
    float peak = 0.0f;
    for (float v : out) {
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.05f);  // the loud ones are heard
}

}  // namespace
