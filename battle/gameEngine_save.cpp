// The saved battle: one running battle per level and difficulty, written to
// the preferences store as "|"-separated text records under the level's
// save-state key prefix, and restored at start-up when the level select
// chose Continue.
//
// Placeholders: the records and their reading come with a later battle
// issue. Until then nothing is written, and a Continue plays the level as a
// new game (the start money is applied as on a fresh start).

#include "battle/gameEngine.h"

void gameEngine::SaveGameState() { notBuiltYet("SaveGameState"); }

void gameEngine::ButtonClick_ExitGameSave() {
    if (!isEndLevel && !isFirstWave) SaveGameState();
    ButtonClick_OPTIONS();
}

bool gameEngine::LoadGameState() {
    notBuiltYet("LoadGameState");
    // Nothing to restore yet: start the level as a new game.
    AddMoneyCount(-642);
    AddMoneyCount(-7000);
    return true;
}

std::string gameEngine::PlayerDataToString() {
    notBuiltYet("PlayerDataToString");
    return {};
}

std::string gameEngine::UnitEnemyToString(UnitEnemy&) {
    notBuiltYet("UnitEnemyToString");
    return {};
}

std::string gameEngine::TowerToString(Tower&) {
    notBuiltYet("TowerToString");
    return {};
}

bool gameEngine::PlayerDataFromString(const std::string&) {
    notBuiltYet("PlayerDataFromString");
    return false;
}

UnitEnemy* gameEngine::CreateUnitEnemyFromString(const std::string&) {
    notBuiltYet("CreateUnitEnemyFromString");
    return nullptr;
}

Tower* gameEngine::CreateTowerFromString(const std::string&) {
    notBuiltYet("CreateTowerFromString");
    return nullptr;
}
