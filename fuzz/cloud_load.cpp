// A cloud load: any bytes stored as the saved game "Game_Settings" (beside
// an older version of it, a conflict the open resolves), opened, read and
// applied through the game-services client as the main menu's load does.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/PlayerDataTemplate.h"
#include "fuzz/FuzzBattle.h"
#include "fuzz/FuzzCheck.h"
#include "platform/gameservices.h"
#include "platform/headless.h"
#include "platform/runtime.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"

using fuzzsupport::check;

namespace {

struct Client {
    eng::HeadlessRuntime rt{fuzzsupport::quietRun(fuzzsupport::scratchFolder("td-fuzz-cloud"))};
    eng::HeadlessDriver driver{rt};
    DataManager* dm = nullptr;
    std::string fresh;
    Client() {
        rt.setService(std::make_unique<eng::GameServices>(rt.log(), std::filesystem::path()));  // in memory
        dm = DataManager::FindOrCreate(rt, content::playerDataTemplate());
        if (!dm) std::abort();
        fresh = dm->UserDataToString();
        rt.service<eng::GameServices>().signIn();
        for (int i = 0; i < 3; ++i) driver.step();
        if (!dm->isConnected()) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Client* c = new Client();
    DataManager& dm = *c->dm;
    eng::GameServices& services = c->rt.service<eng::GameServices>();
    c->rt.log().clear();
    dm.UserDataFromString(c->fresh);

    // Two versions, as after two devices saved: the fuzzed one has played
    // longer and wins the open.
    const std::vector<std::uint8_t> bytes(data, data + size);
    eng::SavedGameUpdate older;
    older.playedMillis = 1;
    eng::SavedGameUpdate newer;
    newer.playedMillis = 2;
    const std::vector<std::uint8_t> freshBytes(c->fresh.begin(), c->fresh.end());
    services.addSavedGameVersion(DataManager::GAME_SETTING_SAVE_NAME, older, freshBytes);
    const bool stored = services.addSavedGameVersion(DataManager::GAME_SETTING_SAVE_NAME, newer, bytes);

    dm.isLoadCloudDone = false;
    dm.LoadUserDataCloud();
    for (int i = 0; i < 8 && services.pending() > 0; ++i) c->driver.step();
    check(services.pending() == 0, "the cloud load answers");
    if (stored && size <= eng::GameServices::kMaxDataBytes)
        check(dm.isLoadCloudDone, "a stored saved game loads");
    check(dm.currentlevel >= 1 && dm.currentlevel <= DataManager::MAX_COUNT_LEVELS_IN_GAME,
          "the level loaded is one of the maps");
    check(std::isfinite(dm.levelDifficultyValue) && dm.levelDifficultyValue > 0.0f,
          "the difficulty loaded multiplies enemy health sensibly");
    return 0;
}
