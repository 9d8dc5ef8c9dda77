// Writes the fuzz targets' seed corpora from a live battle of map 1 and the
// player data of a run: records as the game writes them, with a few damaged
// variants beside them. Run it from the test build after a record's format
// changes, and commit what it wrote:
//   build/test/fuzz/fuzz_make_seeds fuzz/corpus
// (the PNG seeds come from fuzz/make_png_seeds.py).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/LevelData.h"
#include "battle/Tower.h"
#include "battle/UnitEnemy.h"
#include "content/levels/LevelAssets.h"
#include "fuzz/FuzzBattle.h"
#include "platform/prefs.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"

namespace {

std::filesystem::path root;

void write(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::filesystem::path dir = root / target;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    root = argv[1];
    fuzzsupport::FuzzBattle& battle = fuzzsupport::FuzzBattle::get();
    gameEngine& e = battle.engine();
    eng::Runtime& rt = battle.runtime();

    // The player record, whole, of an older 25-field save, and damaged.
    const std::string player = e.PlayerDataToString();
    write("saved_player_record", "first_wave", player);
    std::string short25 = player.substr(0, player.rfind('|'));
    short25.replace(0, 2, "25");
    write("saved_player_record", "older_25_fields", short25);
    write("saved_player_record", "field_count_wrong", "27" + player.substr(2));
    write("saved_player_record", "empty", "");

    // Units as they walk, a frozen and a burning one.
    int n = 0;
    for (eng::Node* node : rt.findAllByTag("UnitEnemy")) {
        UnitEnemy* u = node->getComponent<UnitEnemy>();
        if (!u || n >= 3) continue;
        if (n == 1) u->delayCounter = 30;
        if (n == 2) u->flameTimeCounter = 5, u->flameTime = 40, u->flameTimeDamage = 0.5f;
        const std::string t = e.UnitEnemyToString(*u);
        if (!t.empty()) write("saved_unit_record", "unit_" + std::to_string(++n), t);
    }
    // One tower of each type, the first upgraded twice.
    n = 0;
    for (eng::Node* node : rt.findAllByTag("Tower")) {
        Tower* t = node->getComponent<Tower>();
        if (!t) continue;
        if (n == 0) t->upgradeTower(), t->upgradeTower();
        write("saved_tower_record", "tower_" + std::to_string(t->UnitType), e.TowerToString(*t));
        ++n;
    }

    // The user-data string of a first run, and of a player who has won a
    // few levels; both also as cloud loads.
    DataManager& dm = battle.dataManager();
    const std::string fresh = dm.UserDataToString();
    for (int i = 0; i < 7; ++i) dm.levelState[i] = 1, dm.levelScoreMedium[i] = 1000 + i, dm.levelHealthMedium[i] = 20 - i;
    dm.levelDifficultyValue = dm.DifficultyHard;
    dm.currentlevel = 6;
    const std::string played = dm.UserDataToString();
    for (const char* target : {"user_data_string", "cloud_load"}) {
        write(target, "first_run", fresh);
        write(target, "levels_won", played);
        write(target, "short_header", "6|True|0.4|-1|1|1");
    }

    // The wave strings of map 1's roads, one road a file.
    n = 0;
    for (const auto& road : e.levelData->arrayWaves) {
        std::string text;
        for (const std::string& w : road.WAVES) text += w + "\n";
        if (!road.WAVES.empty()) write("wave_string", "map1_road" + std::to_string(n), text);
        ++n;
    }

    // Map 1's grid asset, and a grid cut short.
    const auto grid = levelassets::levelGrid(1);
    write("grid_asset", "map1", std::string(grid.begin(), grid.end()));
    write("grid_asset", "top_rows_missing", std::string(grid.begin(), grid.begin() + 2000));

    // The store file with the player data and a saved battle in it.
    e.SaveGameState();
    rt.service<eng::Prefs>().save();
    const std::string store = fileBytes(rt.service<eng::Storage>().dataDir() / eng::Prefs::kFileName);
    write("prefs_file", "with_saved_battle", store);
    write("prefs_file", "cut_short", store.substr(0, store.size() / 2));
    write("prefs_file", "not_a_database", "prefs\n");
    std::printf("seeds written to %s\n", root.string().c_str());
    return 0;
}
