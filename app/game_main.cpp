// The game's executable. For now it runs the engine headless for a few
// seconds of frames and reports that it ran.
#include <cstdio>

#include "platform/headless.h"

int main() {
    eng::Runtime rt;
    rt.registerScene("Boot", [](eng::Runtime&) {});
    rt.loadSceneNow("Boot");
    eng::HeadlessDriver driver(rt, 60);
    driver.run(60);
    std::printf("tower defence: ran %lld frames headless\n", static_cast<long long>(rt.time().frameCount()));
    return 0;
}
