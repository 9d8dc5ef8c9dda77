// The game's executable. It boots the engine headless: the player data is
// loaded from the store (or its defaults written on a first run), a second
// of frames runs, and the application pause flushes the store on the way out.
#include <cstdio>

#include "content/GameContent.h"
#include "platform/headless.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"

int main() {
    eng::HeadlessRuntime rt;
    rt.log().setEcho(true);
    content::registerGameContent(rt);
    rt.loadSceneNow(content::kFirstScene);

    eng::HeadlessDriver driver(rt, 60);
    driver.run(60);
    rt.applicationPause(true);

    const DataManager* dm = DataManager::Find(rt);
    if (!dm) {
        std::fprintf(stderr, "tower defence: no player data\n");
        return 1;
    }
    int open = 0;
    for (int state : dm->levelState) open += state != 0;
    std::printf("tower defence: %lld frames headless; player data in %s; difficulty %s; %d of 21 levels open\n",
                static_cast<long long>(rt.time().frameCount()), rt.service<eng::Storage>().dataDir().c_str(),
                dm->GetDifficulty().c_str(), open);
    return 0;
}
