// The game's executable. It boots into the splash and runs the game on the
// headless backend (the only one so far) at 60 frames a second of virtual
// time: splash, main menu, level select, loading screen, battle.
//
//   td_game [--headless] [--script FILE] [--frames N] [--until SCENE]
//
//   --script FILE  presses to make, one "scene, object, frame" a line
//                  (see app/HeadlessRun.h and the README)
//   --frames N     run at most N frames (default 3600, a minute)
//   --until SCENE  stop as soon as SCENE is the active scene
//
// The run also ends when the game quits (the main menu's exit). On the way
// out the application pause flushes the player's store.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/HeadlessRun.h"
#include "content/GameContent.h"
#include "platform/headless.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "td_game: %s\nusage: td_game [--headless] [--script FILE] [--frames N] [--until SCENE]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    app::HeadlessOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            continue;
        } else if (arg == "--script" && hasValue) {
            std::string error;
            options.script = app::loadPressScript(argv[++i], error);
            if (!options.script) return usage(error.c_str());
        } else if (arg == "--frames" && hasValue) {
            char* end = nullptr;
            const long long n = std::strtoll(argv[++i], &end, 10);
            if (!end || *end != '\0' || n < 1) return usage("--frames needs a whole number from 1 up");
            options.maxFrames = n;
        } else if (arg == "--until" && hasValue) {
            options.untilScene = argv[++i];
        } else {
            return usage(("unknown or incomplete option " + std::string(arg)).c_str());
        }
    }

    eng::HeadlessRuntime rt;
    rt.log().setEcho(true);
    content::registerGameContent(rt);
    rt.loadSceneNow(content::kFirstScene);

    const app::HeadlessResult result = app::runHeadless(rt, options, [](const app::SceneVisit& v) {
        std::printf("tower defence: frame %lld: %s\n", static_cast<long long>(v.frame), v.scene.c_str());
    });
    rt.applicationPause(true);

    const DataManager* dm = DataManager::Find(rt);
    int open = 0;
    if (dm)
        for (int state : dm->levelState) open += state != 0;
    std::printf("tower defence: %lld frames headless%s; player data in %s; %d of 21 levels open\n",
                static_cast<long long>(result.frames), result.quit ? ", quit from the menu" : "",
                rt.service<eng::Storage>().dataDir().c_str(), open);
    if (!result.error.empty()) {
        std::fprintf(stderr, "tower defence: %s\n", result.error.c_str());
        return 1;
    }
    return 0;
}
