// The user-data string, the payload of the cloud saved game: any text
// applied to the player data. The level and difficulty it leaves must be
// ones the game can use, and what the player data then writes must read
// back to the same string.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "content/PlayerDataTemplate.h"
#include "fuzz/FuzzBattle.h"
#include "fuzz/FuzzCheck.h"
#include "platform/runtime.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"

using fuzzsupport::check;

namespace {

struct PlayerData {
    eng::HeadlessRuntime rt{fuzzsupport::quietRun(fuzzsupport::scratchFolder("td-fuzz-userdata"))};
    DataManager* dm = nullptr;
    std::string fresh;  // the string of a first run's player data
    PlayerData() {
        dm = DataManager::FindOrCreate(rt, content::playerDataTemplate());
        if (!dm) std::abort();
        fresh = dm->UserDataToString();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PlayerData* p = new PlayerData();
    DataManager& dm = *p->dm;
    p->rt.log().clear();
    dm.UserDataFromString(p->fresh);  // every field as on a first run

    const std::string text(reinterpret_cast<const char*>(data), size);
    dm.UserDataFromString(text);
    check(dm.currentlevel >= 1 && dm.currentlevel <= DataManager::MAX_COUNT_LEVELS_IN_GAME,
          "the level taken is one of the maps", text);
    check(std::isfinite(dm.levelDifficultyValue) && dm.levelDifficultyValue > 0.0f,
          "the difficulty taken multiplies enemy health sensibly", text);

    // What the player data holds now goes to the cloud and comes back.
    const std::string written = dm.UserDataToString();
    dm.UserDataFromString(p->fresh);
    dm.UserDataFromString(written);
    check(dm.UserDataToString() == written, "a written user-data string reads back whole", written);
    return 0;
}
