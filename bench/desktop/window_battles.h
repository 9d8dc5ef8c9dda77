#pragma once
// Map 1's battle in the game's window, for the window benchmarks: at full
// load, and quiet in its first wave. The window opens on whatever video and
// render drivers the caller's environment names (SDL_VIDEODRIVER,
// SDL_RENDER_DRIVER), without sound; the process ends with a message when it
// does not open.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/battle_fixture.h"
#include "platform/desktop/desktop.h"

namespace bench {

// The window every benchmark opens: silent, its data in DIR, seed 3.
inline eng::desktop::DesktopOptions windowOptions(const std::filesystem::path& dir, bool hidden) {
    eng::desktop::DesktopOptions o;
    o.window.hidden = hidden;
    o.sound = false;
    o.dataDir = dir;
    o.seed = 3;
    return o;
}

inline eng::desktop::DesktopBackend* installWindow(eng::Runtime& rt, const std::filesystem::path& dir, bool hidden) {
    std::string error;
    eng::desktop::DesktopBackend* desktop = eng::desktop::DesktopBackend::install(rt, windowOptions(dir, hidden), error);
    if (!desktop) {
        std::fprintf(stderr, "window benchmark: %s\n", error.c_str());
        std::exit(1);
    }
    return desktop;
}

// The game's battle at full load (battle_fixture.h: 300 ground units and 30
// aircraft, 100 towers firing, 100 projectiles in flight, effects, the HUD)
// at fast speed, volleys in the air and pictures made.
struct WindowFullLoad {
    eng::desktop::DesktopBackend* desktop = nullptr;
    FullBattle battle;

    explicit WindowFullLoad(bool hidden = true)
        : battle(
              [this, hidden](const std::filesystem::path& dir) {
                  auto rt = std::make_unique<eng::Runtime>();
                  desktop = installWindow(*rt, dir, hidden);
                  return rt;
              },
              60) {
        battle.addTowers(true);
        battle.addProjectiles();
        battle.engine().ButtonClick_SPEED();
        for (int i = 0; i < 120; ++i) desktop->frame(16667);
    }
};

// Map 1's battle as a player starts it: the scene loaded from Play, its
// first wave called at once and played at normal speed for `seconds`, its
// first units on the road, no tower built.
struct WindowQuietBattle {
    std::filesystem::path dir;
    std::unique_ptr<eng::Runtime> rt;
    eng::desktop::DesktopBackend* desktop = nullptr;

    explicit WindowQuietBattle(bool hidden = true, int seconds = 4) {
        std::string pattern = (std::filesystem::temp_directory_path() / "window-battle-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        rt = std::make_unique<eng::Runtime>();
        desktop = installWindow(*rt, dir, hidden);
        content::registerGameContent(*rt);
        DataManager* dm = DataManager::FindOrCreate(*rt, content::playerDataTemplate());
        dm->currentlevel = 1;
        dm->isSound = false;
        rt->loadSceneNow(content::battle::battleSceneName(1));
        desktop->frame(16667);
        rt->findByTag("Engine")->getComponent<gameEngine>()->ButtonClick_WAVE();
        for (int i = 0; i < seconds * 60; ++i) desktop->frame(16667);
    }
    ~WindowQuietBattle() {
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    WindowQuietBattle(const WindowQuietBattle&) = delete;
    WindowQuietBattle& operator=(const WindowQuietBattle&) = delete;
};

}  // namespace bench
