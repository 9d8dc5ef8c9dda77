// The preferences store file: any bytes as "prefs.sqlite" at the start of a
// run. The player data loads from it (or from a fresh store, the damaged
// file moved aside), takes only values it can use, and saves; a store that
// saved then holds what it saved.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "content/PlayerDataTemplate.h"
#include "fuzz/FuzzBattle.h"
#include "fuzz/FuzzCheck.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = fuzzsupport::scratchFolder("td-fuzz-prefs");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove(entry.path(), ec);
    const std::filesystem::path file = folder / eng::Prefs::kFileName;
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    bool saved = false;
    {
        eng::HeadlessRuntime rt(fuzzsupport::quietRun(folder));
        DataManager* dm = DataManager::FindOrCreate(rt, content::playerDataTemplate());
        check(dm != nullptr, "the player data starts on any store file");
        check(dm->currentlevel >= 1 && dm->currentlevel <= DataManager::MAX_COUNT_LEVELS_IN_GAME,
              "the stored level taken is one of the maps");
        check(std::isfinite(dm->levelDifficultyValue), "the stored difficulty taken is a number");
        eng::Prefs& prefs = rt.service<eng::Prefs>();
        (void)prefs.getString("_medium_1PD_1");
        (void)prefs.getInt("_medium_1UEC_1", -1);
        dm->levelScoreHard[20] = 4321;
        dm->SaveUserData();
        saved = prefs.persistent() && !prefs.dirty();
    }
    if (saved) {
        eng::Log log;
        eng::Prefs again(log, file);
        check(again.getInt("lScH20", -1) == 4321, "a saved store holds what it saved");
    }
    return 0;
}
