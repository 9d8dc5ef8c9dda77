// The game's executable. It opens the game's window and boots into the
// splash: splash, main menu, level select, loading screen, battle, played
// with the mouse and keyboard (Escape is the back key, F11 the full screen).
// Without a display, or when asked, it runs headless instead, at 60 frames
// a second of virtual time, optionally driven by a script of presses.
//
//   td_game [--headless] [--fullscreen] [--script FILE] [--frames N] [--until SCENE]
//
//   --headless     no window: the headless backend
//   --fullscreen   start in the full screen (the window otherwise)
//   --script FILE  presses to make, one "scene, object, frame" a line
//                  (see app/HeadlessRun.h and the README); runs headless
//   --frames N     headless: run at most N frames (default 3600, a minute)
//   --until SCENE  headless: stop as soon as SCENE is the active scene
//
// The run also ends when the game quits (the main menu's exit) or the window
// is closed. On the way out the application pause flushes the player's store.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/HeadlessRun.h"
#include "content/GameContent.h"
#include "platform/headless.h"
#ifdef TD_WITH_DESKTOP
#include "platform/desktop/desktop.h"
#endif
#include "platform/storage.h"
#include "playerdata/DataManager.h"

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "td_game: %s\nusage: td_game [--headless] [--fullscreen] [--script FILE] [--frames N] [--until SCENE]\n", why);
    return 2;
}

void report(eng::Runtime& rt, const char* how) {
    const DataManager* dm = DataManager::Find(rt);
    int open = 0;
    if (dm)
        for (int state : dm->levelState) open += state != 0;
    std::printf("tower defence: %s; player data in %s; %d of 21 levels open\n", how,
                rt.service<eng::Storage>().dataDir().c_str(), open);
}

#ifdef TD_WITH_DESKTOP
// The game in its window; false, with `error`, when no window opens.
bool runInWindow(bool fullscreen, std::string& error) {
    eng::Runtime rt;
    rt.log().setEcho(true);
    eng::desktop::DesktopOptions options;
    options.window.fullscreen = fullscreen;
    eng::desktop::DesktopBackend* desktop = eng::desktop::DesktopBackend::install(rt, options, error);
    if (!desktop) return false;
    content::registerGameContent(rt);
    rt.loadSceneNow(content::kFirstScene);
    desktop->run();
    rt.applicationPause(true);
    report(rt, (std::to_string(rt.time().frameCount()) + " frames in the window").c_str());
    return true;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    app::HeadlessOptions options;
    bool headless = false;
    bool fullscreen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--fullscreen") {
            fullscreen = true;
        } else if (arg == "--script" && hasValue) {
            headless = true;
            std::string error;
            options.script = app::loadPressScript(argv[++i], error);
            if (!options.script) return usage(error.c_str());
        } else if (arg == "--frames" && hasValue) {
            char* end = nullptr;
            const long long n = std::strtoll(argv[++i], &end, 10);
            if (!end || *end != '\0' || n < 1) return usage("--frames needs a whole number from 1 up");
            options.maxFrames = n;
            headless = true;
        } else if (arg == "--until" && hasValue) {
            options.untilScene = argv[++i];
            headless = true;
        } else {
            return usage(("unknown or incomplete option " + std::string(arg)).c_str());
        }
    }

#ifdef TD_WITH_DESKTOP
    if (!headless) {
        std::string error;
        if (runInWindow(fullscreen, error)) return 0;
        std::fprintf(stderr, "tower defence: %s; running headless instead (td_game --headless)\n", error.c_str());
    }
#else
    (void)headless;
    (void)fullscreen;
#endif

    eng::HeadlessRuntime rt;
    rt.log().setEcho(true);
    content::registerGameContent(rt);
    rt.loadSceneNow(content::kFirstScene);

    const app::HeadlessResult result = app::runHeadless(rt, options, [](const app::SceneVisit& v) {
        std::printf("tower defence: frame %lld: %s\n", static_cast<long long>(v.frame), v.scene.c_str());
    });
    rt.applicationPause(true);

    report(rt, (std::to_string(result.frames) + " frames headless" + (result.quit ? ", quit from the menu" : "")).c_str());
    if (!result.error.empty()) {
        std::fprintf(stderr, "tower defence: %s\n", result.error.c_str());
        return 1;
    }
    return 0;
}
