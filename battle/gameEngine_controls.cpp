// The HUD's controls, the end of the level and the battle's analytics.
//
// Built: the settings toggle, pause, speed, music, sound, the wave button,
// the two scene actions that add money and health, clearing the map, the
// level lost, the victory bookkeeping and the level events. Placeholders,
// which only log once that they are not built yet: leaving the battle, the
// restart, the rewarded adverts' money and health, the end of a won level
// (its wait for the closing music, its analytics and the exit) and the
// application-pause save; they come with a later battle issue.

#include <cstdint>
#include <string>

#include "battle/LevelData.h"
#include "battle/gameEngine.h"
#include "battle/gameEngine_internal.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "playerdata/DataManager.h"
#include "playerdata/LevelEventProperties.h"

void gameEngine::restoreTimeScale() { time().setTimeScale(gameSpeedFloat == 1.0f ? 1.0f : 4.0f); }

void gameEngine::ButtonClick_OPTIONS() {
    rightPanelHide();
    playVoice(SOUND_SHOW_SETTINGS);
    eng::AnimatedSprite* options = sprite_Options.get();
    if (options && options->isPlaying()) options->stop();

    if (!isOptions) {
        if (options) options->setSprite("btn_options_i");
        isOptions = true;
        settingPanelShow();
        time().setTimeScale(0.0f);
    } else {
        if (options) options->setSprite("btn_options");
        isOptions = false;
        settingPanelHide();
        if (!isPause) restoreTimeScale();
    }
}

void gameEngine::ButtonClick_PAUSE() {
    if (isPause) {
        if (eng::Sprite* s = sprite_Pause.get()) s->setSprite("btn_pause");
        isPause = false;
        restoreTimeScale();
    } else {
        if (eng::Sprite* s = sprite_Pause.get()) s->setSprite("btn_pause_i");
        isPause = true;
        time().setTimeScale(0.0f);
    }
}

void gameEngine::ButtonClick_SPEED() {
    if (gameSpeedFloat != 1.0f) {
        if (eng::Sprite* s = sprite_Speed.get()) s->setSprite("btn_speed");
        gameSpeedFloat = 1.0f;
        if (!isPause) time().setTimeScale(1.0f);
    } else {
        if (eng::Sprite* s = sprite_Speed.get()) s->setSprite("btn_speed_i");
        if (!isPause) time().setTimeScale(4.0f);
        gameSpeedFloat = 2.0f;
    }
}

void gameEngine::ButtonClick_Music() {
    DataManager* dm = dataManager.get();
    if (!dm) return;
    if (dm->isMusic) {
        dm->isMusic = false;
        battle::setText(labelMusic, "Music OFF");
        if (eng::AudioSource* m = musicFx.get()) m->stop();
    } else {
        dm->isMusic = true;
        battle::setText(labelMusic, "Music ON");
        if (eng::AudioSource* m = musicFx.get()) m->play();
    }
}

void gameEngine::ButtonClick_Sound() {
    DataManager* dm = dataManager.get();
    if (!dm) return;
    dm->isSound = !dm->isSound;
    battle::setText(labelSound, dm->isSound ? "Sound ON" : "Sound OFF");
}

void gameEngine::ButtonClick_WAVE() {
    if (eng::AnimatedSprite* w = sprite_Wave.get()) w->stop();
    isStartNextWave = true;
    setButtonNextWaveNone();
}

void gameEngine::ActionAddMoney() { AddMoneyCount(50); }

void gameEngine::ActionAddHealth() {
    HealthFull = battle::wrapAdd(HealthFull, 5);
    SubHealth(-5);
}

void gameEngine::RemoveAllElementsOnMap() {
    eng::Runtime& rt = runtime();
    for (const char* tag : {"Tower", "UnitEnemy", "SpriteEffect"})
        for (eng::Node* n : rt.findAllByTag(tag)) rt.destroy(*n);
}

void gameEngine::gameLevelLost() {
    isEndLevel = true;
    RemoveAllElementsOnMap();
    ButtonClick_OPTIONS();
    recordLevelEvent("LevelFail", "attempts_gameover", "Total_losses");
}

namespace {
// 0, 1 or 2 for a difficulty value equal to Easy, Medium or Hard; -1 for none.
int difficultyIndex(const DataManager& dm) {
    if (dm.levelDifficultyValue == dm.DifficultyEasy) return 0;
    if (dm.levelDifficultyValue == dm.DifficultyMedium) return 1;
    if (dm.levelDifficultyValue == dm.DifficultyHard) return 2;
    return -1;
}
}  // namespace

void gameEngine::gameStartNextLevel() {
    isEndLevel = true;
    DataManager* dm = dataManager.get();
    const LevelData* record = levelData.get();

    // A map without health (never so in the tables) scores as if all was lost.
    const float r = HealthFull > 0 ? static_cast<float>(HealthCurrent) / static_cast<float>(HealthFull) : 0.0f;
    const float c = 5.0f + (1.0f - r) * 5.0f;
    const float T = static_cast<float>(battle::wrapAdd(record ? record->gameGlobalTimeMax : 0,
                                                       record ? record->gameGlobalTimeMax : 0));
    const float played = static_cast<float>(gameGlobalTime);
    const float spent = T < played ? T : played;
    const int bonus = battle::truncToInt(T / c - spent / c);
    if (bonus >= 1) scores = battle::wrapAdd(scores, bonus);

    const int index = dm ? difficultyIndex(*dm) : -1;
    const int level = dm ? dm->currentlevel : 0;
    const bool levelInRange = level >= 1 && level <= DataManager::MAX_COUNT_LEVELS_IN_GAME;
    if (dm && index >= 0 && HealthCurrent == HealthFull) dm->DM_UnlockAchivements(level, index);

    scores = battle::truncToInt(r * static_cast<float>(scores));
    if (scores <= 1) scores = 1;

    if (dm && index >= 0) {
        dm->DM_SubmitScore(level, index, scores, gameTime / 2, HealthCurrent);
        if (levelInRange) {
            DataManager::LevelArray* best[] = {&dm->levelScoreEasy, &dm->levelScoreMedium, &dm->levelScoreHard};
            DataManager::LevelArray* health[] = {&dm->levelHealthEasy, &dm->levelHealthMedium,
                                                 &dm->levelHealthHard};
            int& bestScore = (*best[index])[static_cast<std::size_t>(level - 1)];
            if (scores > bestScore) bestScore = scores;
            (*health[index])[static_cast<std::size_t>(level - 1)] = HealthCurrent;
        }
    }
    if (dm && level == 10) dm->isAllOpenLevels = true;
    if (dm && level >= 1 && level < DataManager::MAX_COUNT_LEVELS_IN_GAME)
        dm->levelState[static_cast<std::size_t>(level)] = 1;

    battle::setText(Label_Info, "HighScore: " + std::to_string(scores));
    if (dm) dm->node().sendMessage("SaveUserData");
}

void gameEngine::recordLevelEvent(const char* eventName, const char* attemptsName, const char* userProperty) {
    DataManager* dm = dataManager.get();
    if (!dm) return;
    const int own = dm->IncrementAttempts(attemptsName);
    eng::Analytics& analytics = runtime().service<eng::Analytics>();
    if (!analytics.exists()) return;
    const eng::Application& app = runtime().service<eng::Application>();

    eng::AnalyticsProperties props;
    props.push_back({"Level_number", dm->currentlevel});
    props.push_back({"Wave", CurrentWave});
    if (std::string(eventName) == "LevelBegin")
        props.push_back({"LoadLevel", std::string(dm->isLoadGame ? "True" : "False")});
    props.push_back({"Difficulty", SelectedDifficulty});
    props.push_back({"Health", HealthCurrent});
    props.push_back({"Money", MoneyCount});
    props.push_back({"Vorn_Version", app.engineVersion()});
    props.push_back({"Application_Version", app.version()});
    for (std::string_view counter : playerdata::kAttemptCounters) {
        const int value = counter == attemptsName ? own : dm->GetAttempts(counter);
        props.push_back({std::string(counter), value});
    }
    analytics.logEvent(eventName, props);
    if (analytics.exists()) analytics.addUserProperty(userProperty, 1);
}

// ---------------------------------------------------------------------------
// Placeholders, built with the scene flow, the restart and the adverts.

void gameEngine::ButtonClick_ExitGame() { notBuiltYet("ButtonClick_ExitGame"); }
void gameEngine::ButtonClick_RestartLevel() { notBuiltYet("ButtonClick_RestartLevel"); }
void gameEngine::ButtonClick_GetMoney() { notBuiltYet("ButtonClick_GetMoney"); }
void gameEngine::ButtonClick_GetHealth() { notBuiltYet("ButtonClick_GetHealth"); }
void gameEngine::gameLevelEndTick() { notBuiltYet("gameLevelEndTick"); }
void gameEngine::onApplicationPause(bool) { notBuiltYet("onApplicationPause"); }
