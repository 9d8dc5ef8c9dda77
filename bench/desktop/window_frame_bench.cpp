// Frames of a full battle drawn in the window, on SDL's dummy video driver
// with its software renderer (the slowest way a player's machine draws).
//   BM_WindowFrameOfAFullBattle   a scene of the battle's pictures alone:
//                                 the map, 300 units with shadows and health
//                                 bars, 60 towers with their platforms,
//                                 splashes and marks, the HUD's bars, buttons
//                                 and labels; the frame drawn and shown
//   BM_WholeFrameOfAFullBattle    the same with the runtime's frame
//   BM_WindowFullLoadFrame        the game's own battle at full load (map 1,
//                                 300 ground units and 30 aircraft, 100
//                                 towers firing, 100 projectiles in flight,
//                                 effects, the HUD) at fast speed: a whole
//                                 frame, the battle's ticks, the render step
//                                 and the window's drawing. raster:0 leaves
//                                 out SDL's drawing calls, so it is the
//                                 game's own CPU (battle, gathering, batching,
//                                 pictures); raster:1 adds SDL's software
//                                 rasterisation.
//   BM_WindowBattleSceneReady     a battle scene loaded and its first frame
//                                 drawn with every picture made afresh.
// A frame at 60 fps has 16.7 ms; the drawing should take a small part of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/battle_fixture.h"
#include "bench/desktop/window_battles.h"
#include "platform/camera.h"
#include "platform/desktop/desktop.h"
#include "platform/drawing.h"
#include "platform/sprites.h"

namespace {

using eng::Vec3;

std::shared_ptr<eng::SpriteCollection> sheet(const char* name, std::vector<eng::SpriteDefinition> defs) {
    return std::make_shared<eng::SpriteCollection>(name, std::move(defs));
}

struct Battle {
    eng::Runtime rt;
    eng::desktop::DesktopBackend* desktop = nullptr;

    Battle() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_RENDER_DRIVER", "software", 0);
        desktop = bench::installWindow(rt, std::filesystem::temp_directory_path() / "td_window_frame_bench", true);
        build();
        for (int i = 0; i < 3; ++i) desktop->frame(16667);  // pictures and labels made
    }

    void build() {
        auto map = sheet("map", {{"ground", {64, 48}}});
        auto units = sheet("units", {{"tank_light01", {1.2f, 1.6f}}, {"tank_heavy01", {1.6f, 2.0f}},
                                     {"jeep01", {1.0f, 1.4f}}, {"meccha0000", {1.2f, 1.2f}},
                                     {"air102", {1.8f, 1.8f}}, {"air102_shadow", {1.8f, 1.8f}}, {"bar", {0.1f, 0.01f}},
                                     {"black1", {2, 2}}});
        auto towers = sheet("towers", {{"tower1_platform_upgrade1", {2, 2}}, {"tower1_upgrade1", {2, 2}},
                                       {"tower5_upgrade2_fire", {2, 2}}, {"rocket", {0.6f, 0.25f}}});
        auto effects = sheet("effects", {{"black_explosion3", {1.5f, 1.5f}}, {"cursor", {1, 1}}});
        auto hud = sheet("hud", {{"bar_down", {1, 1.8f}}, {"btn_pause", {0.2f, 0.2f}}, {"tower2_icon_active", {0.2f, 0.2f}},
                                 {"panel_right", {6.8f, 20}}});

        eng::Node& cam = rt.createNode("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({32, 24, -10});
        cam.addComponent<eng::Camera>().setOrthographicSize(24);
        rt.createNode("Map").addComponent<eng::Sprite>(map, "ground");
        rt.findByName("Map")->setPosition({32, 24, 1});

        const char* bodies[] = {"tank_light01", "tank_heavy01", "jeep01", "meccha0000", "air102"};
        for (int i = 0; i < 300; ++i) {
            const float x = 2.0f + static_cast<float>(i % 30) * 2.0f, y = 3.0f + static_cast<float>(i / 30) * 4.2f;
            const char* body = bodies[i % 5];
            const bool air = i % 5 == 4;
            eng::Node& u = rt.createNode("UnitEnemy");
            u.setPosition({x, y, air ? -7.0f : -1.0f});
            u.setRotation(eng::Quat::fromEulerZ(static_cast<float>(i * 37 % 360)));
            u.addComponent<eng::Sprite>(units, body);
            if (air) {
                eng::Node& s = rt.createNode("shadow");
                s.setPosition({x + 0.6f, y - 0.6f, -0.5f});
                s.addComponent<eng::Sprite>(units, "air102_shadow").setColor({0, 0, 0, 0.4f});
            }
            eng::Node& bar = rt.createNode("bar");
            bar.setPosition({x, y + 1.0f, -9.0f});
            auto& b = bar.addComponent<eng::Sprite>(units, "bar");
            b.setScale({10.0f * 0.7f, 10, 10});
            b.setColor({0.2f, 1, 0.2f, 1});
        }
        for (int i = 0; i < 60; ++i) {
            const float x = 3.0f + static_cast<float>(i % 12) * 5.0f, y = 5.0f + static_cast<float>(i / 12) * 9.0f;
            rt.createNode("base").addComponent<eng::Sprite>(towers, "tower1_platform_upgrade1");
            rt.findByName("base")->setPosition({x, y, -2.0f});
            rt.findByName("base")->setName("base done");
            eng::Node& t = rt.createNode("turret");
            t.setPosition({x, y, -3.0f});
            t.setRotation(eng::Quat::fromEulerZ(static_cast<float>(i * 53 % 360)));
            t.addComponent<eng::Sprite>(towers, i % 2 ? "tower1_upgrade1" : "tower5_upgrade2_fire");
        }
        for (int i = 0; i < 40; ++i) {
            eng::Node& e = rt.createNode("effect");
            e.setPosition({static_cast<float>(i % 10) * 6.0f + 3.0f, static_cast<float>(i / 10) * 11.0f + 2.0f, -8.0f});
            e.addComponent<eng::Sprite>(effects, i % 2 ? "black_explosion3" : "cursor");
            eng::Node& r = rt.createNode("rocket");
            r.setPosition({static_cast<float>(i) * 1.5f + 1.0f, 20.0f, -6.0f});
            r.addComponent<eng::Sprite>(towers, "rocket");
        }

        eng::Node& hudCam = rt.createNode("Panel Camera");
        hudCam.setPosition({1000, 0, 0});
        auto& hc = hudCam.addComponent<eng::Camera>();
        hc.setOrthographicSize(10);
        hc.setDepth(1);
        auto hudSprite = [&](const char* name, Vec3 at, Vec3 scale) {
            eng::Node& n = rt.createNode(name, &hudCam);
            n.setLocalPosition(at);
            n.addComponent<eng::Sprite>(hud, name).setScale(scale);
        };
        hudSprite("bar_down", {0, -9, 1.1f}, {26.8f, 1, 1});
        hudSprite("bar_down", {0, 9, 1.1f}, {26.8f, 1, 1});
        for (int i = 0; i < 6; ++i) hudSprite("tower2_icon_active", {-11.5f + 2.5f * i, -9, 1}, {10, 10, 10});
        for (int i = 0; i < 4; ++i) hudSprite("btn_pause", {12.3f - 2.5f * i, -9, 1}, {10, 10, 10});
        const char* labels[] = {"1250$", "Health 20", "Wave 7/30", "Next wave 12", "00:03:41"};
        for (int i = 0; i < 5; ++i) {
            eng::Node& n = rt.createNode("label", &hudCam);
            n.setLocalPosition({-11.0f + 5.5f * i, 9.0f, 0.5f});
            auto& t = n.addComponent<eng::TextMesh>(labels[i]);
            t.setScale({10, 10, 10});
            t.commit();
        }
    }
};

// The frame drawn and shown; the runtime's own frame work is not counted.
void BM_WindowFrameOfAFullBattle(benchmark::State& state) {
    static Battle battle;
    auto& drawing = battle.desktop->drawing();
    const eng::RenderFrame& frame = drawing.lastFrame();
    std::size_t items = 0;
    for (const auto& pass : frame.cameras) items += pass.items.size();
    for (auto _ : state) {
        drawing.renderer().draw(frame);
        drawing.renderer().show();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["draw_calls"] = drawing.renderer().lastDrawCalls();
}
BENCHMARK(BM_WindowFrameOfAFullBattle)->Unit(benchmark::kMillisecond);

// A whole frame: the runtime gathers the cameras' lists, then the window draws them.
void BM_WholeFrameOfAFullBattle(benchmark::State& state) {
    static Battle battle;
    for (auto _ : state) battle.desktop->frame(16667);
}
BENCHMARK(BM_WholeFrameOfAFullBattle)->Unit(benchmark::kMillisecond);

// The game's battle at full load in the window (window_battles.h).
struct DummyDriver {
    DummyDriver() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_RENDER_DRIVER", "software", 0);
    }
};
struct WindowBattle : DummyDriver, bench::WindowFullLoad {};

void BM_WindowFullLoadFrame(benchmark::State& state) {
    static WindowBattle w;
    auto& renderer = w.desktop->drawing().renderer();
    renderer.setLibraryDrawing(state.range(0) != 0);
    for (auto _ : state) w.desktop->frame(16667);
    renderer.setLibraryDrawing(true);
    const eng::RenderFrame& frame = w.desktop->drawing().lastFrame();
    std::size_t items = 0, sprites = 0, lines = 0, segments = 0, texts = 0;
    for (const auto& pass : frame.cameras) {
        items += pass.items.size();
        for (const eng::DrawRef& r : pass.items) {
            if (r.kind == eng::DrawKind::Sprite) ++sprites;
            if (r.kind == eng::DrawKind::Text) ++texts;
            if (const eng::LineDraw* l = frame.line(r)) {
                ++lines;
                segments += l->pointCount - 1;
            }
        }
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["sprites"] = static_cast<double>(sprites);
    state.counters["texts"] = static_cast<double>(texts);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["line_segments"] = static_cast<double>(segments);
    state.counters["draw_calls"] = renderer.lastDrawCalls();
    state.counters["projectiles"] = w.battle.projectilesInFlight();
    state.counters["units"] = w.battle.engine().getLengthArrayUnitEnemy();
}
BENCHMARK(BM_WindowFullLoadFrame)->ArgName("raster")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A battle scene ready in the window: from Play (the game running, its
// content registered) to the scene loaded and its first frame drawn and
// shown, every picture and label of it made afresh. The window and the
// runtime before are made and torn down untimed.
void BM_WindowBattleSceneReady(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    const int map = static_cast<int>(state.range(0));
    std::string dir = (std::filesystem::temp_directory_path() / "window-scene-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::unique_ptr<eng::Runtime> rt;
    for (auto _ : state) {
        state.PauseTiming();
        rt.reset();
        rt = std::make_unique<eng::Runtime>();
        std::string error;
        eng::desktop::DesktopBackend* desktop =
            eng::desktop::DesktopBackend::install(*rt, bench::windowOptions(dir, true), error);
        if (!desktop) {
            state.SkipWithError(error.c_str());
            break;
        }
        content::registerGameContent(*rt);
        DataManager* dm = DataManager::FindOrCreate(*rt, content::playerDataTemplate());
        dm->currentlevel = map;
        dm->isSound = false;
        state.ResumeTiming();

        rt->loadSceneNow(content::battle::battleSceneName(map));
        desktop->frame(16667);
    }
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_WindowBattleSceneReady)->ArgName("map")->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
