// The HUD's controls, the end of the level and the battle's analytics: the
// settings toggle, pause, speed, music, sound, the wave button, leaving and
// restarting the battle, the rewarded adverts' money and health, the two
// scene actions that add money and health, clearing the map, the level lost,
// the victory bookkeeping and the end of a won level, the application-pause
// save, and the level events with their attempt counters.
//
// The time scale is 0 while paused or while the settings panel is open,
// otherwise 1 at normal speed and 4 at fast speed. Each control follows its
// own rule (unpausing restores the speed even with the panel open; the speed
// button looks only at the pause), so the rules are kept as they are.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "battle/BattleHud.h"
#include "battle/LevelData.h"
#include "battle/gameEngine.h"
#include "battle/gameEngine_internal.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "playerdata/DataManager.h"
#include "playerdata/LevelEventProperties.h"
#include "playerdata/VornAdsHelper.h"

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
    isLevelWon = false;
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
    isLevelWon = true;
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

bool gameEngine::logLevelEvent(const char* eventName, const char* attemptsName) {
    DataManager* dm = dataManager.get();
    if (!dm) return false;
    // The counter first, whether or not the analytics client runs.
    const int own = dm->IncrementAttempts(attemptsName);
    eng::Analytics& analytics = runtime().service<eng::Analytics>();
    if (!analytics.exists()) return false;
    const eng::Application& app = runtime().service<eng::Application>();

    eng::AnalyticsProperties props;
    props.push_back({"Level_number", dm->currentlevel});
    props.push_back({"Wave", CurrentWave});
    if (std::string_view(eventName) == "LevelBegin")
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
    return true;
}

void gameEngine::recordLevelEvent(const char* eventName, const char* attemptsName, const char* userProperty) {
    if (!logLevelEvent(eventName, attemptsName)) return;
    eng::Analytics& analytics = runtime().service<eng::Analytics>();
    if (analytics.exists()) analytics.addUserProperty(userProperty, 1);
}

int gameEngine::MinutesPlayed(float seconds) {
    const float minutes = seconds / 60.0f;
    if (!std::isfinite(minutes) || minutes <= 0.0f) return 0;
    if (minutes >= 2147483647.0f) return std::numeric_limits<int>::max();
    const float whole = std::floor(minutes);
    const float part = minutes - whole;
    int m = static_cast<int>(whole);
    if (part > 0.5f || (part == 0.5f && m % 2 != 0)) m += 1;
    return m;
}

std::string gameEngine::AspectRatioText() const {
    const BattleHudLayout* layout = autoResizePanel.get();
    if (!layout) return {};
    const eng::Application& app = runtime().service<eng::Application>();
    return layout->AspectRatioText(app.screenWidth(), app.screenHeight());
}

// ---------------------------------------------------------------------------
// Leaving, restarting, the end of a won level.

void gameEngine::ButtonClick_ExitGame() {
    // A second press (or the won level's end) after the battle was left.
    if (node().destroyRequested()) return;
    eng::Runtime& rt = runtime();
    // 1. Leaving a level that still runs counts as quitting it.
    if (!isEndLevel && HealthCurrent != 0) recordLevelEvent("LevelQuit", "attempts_exitgame", "Total_level_quit");
    // 2.
    if (DataManager* dm = dataManager.get()) dm->node().sendMessage("SaveUserData");
    // 3. The fade cover loads the level select once it is dark. The time
    // scale stays as it is (0 when left from the settings panel).
    if (FadeCameraPrefab) {
        eng::Node& cover = rt.instantiate(FadeCameraPrefab, eng::Vec3{});
        cover.sendMessage("startFade", std::string(kLevelSceneName));
    } else {
        // Without a cover the player would be left on an empty map.
        log().error("gameEngine: no fade cover to leave the battle with; the level select loads at once");
        rt.loadScene(kLevelSceneName);
    }
    // 4. Every tower, unit and effect goes with the engine object.
    rt.destroy(node());
}

void gameEngine::ButtonClick_RestartLevel() {
    if (node().destroyRequested()) return;
    LevelData* record = levelData.get();
    if (!record || !dataManager) return;  // the battle never started
    // 1.
    recordLevelEvent("LevelRestart", "attempts_restartgame", "Total_level_restart");
    // 2.
    RemoveAllElementsOnMap();
    battle::setText(Label_Info, "");
    // 3. The restart button lies in the open settings panel: this closes it.
    if (isPause) ButtonClick_PAUSE();
    ButtonClick_OPTIONS();
    // 4.
    if (eng::AnimatedSprite* wave = sprite_Wave.get()) wave->play();
    isFirstWave = true;
    // 5. Fresh spawn lists, then the battle state; the speed, the slot lists
    // (their destroyed objects count as empty) and the road-entry cursors stay.
    record->InitPathPoints(record->arrayWaves);
    InitEngine();
    isLevelWon = false;
    // 6. The start money.
    AddMoneyCount(-642);
    AddMoneyCount(-7000);
}

void gameEngine::gameLevelEndTick() {
    // After a loss the level has ended too, but there is nothing to finish:
    // the map stays empty until the player restarts or leaves.
    if (!isLevelWon) return;
    // 1. The closing music plays to its end (with music off it never plays).
    if (const eng::AudioSource* music = musicFx.get(); music && music->isPlaying()) return;
    // 2.
    isInitEngine = false;
    // 3.
    if (logLevelEvent("LevelComplete", "attempts_gamevictory")) {
        eng::Analytics& analytics = runtime().service<eng::Analytics>();
        const eng::Application& app = runtime().service<eng::Application>();
        auto set = [&](const char* name, std::string value) {
            if (analytics.exists()) analytics.setUserProperty(name, std::move(value));
        };
        set("SelectedDifficulty", SelectedDifficulty);
        set("Vorn_Version", app.engineVersion());
        set("Application_Version", app.version());
        set("Aspect_ratio", AspectRatioText());
        set("VornDeviceID", app.deviceUniqueIdentifier());
        set("Graphics_memory_size", std::to_string(app.graphicsMemoryMB()));
        set("System_memory_size", std::to_string(app.systemMemoryMB()));
        if (analytics.exists())
            analytics.addUserProperty("Total_playing_time_in_minutes", MinutesPlayed(time().timeSinceLevelLoad()));
        if (analytics.exists()) analytics.addUserProperty("Total_wins", 1);
    }
    // 4. The level has ended, so this records no quit.
    ButtonClick_ExitGame();
}

// ---------------------------------------------------------------------------
// Rewarded adverts.

namespace {
void showRewardedAdvert(gameEngine& engine, int typeRewarded) {
    if (!engine._VornAdsHelper)
        if (eng::Node* n = engine.runtime().findByTag(VornAdsHelper::kTag))
            engine._VornAdsHelper = n->getComponent<VornAdsHelper>();
    if (VornAdsHelper* ads = engine._VornAdsHelper.get()) ads->StartAdsShow(typeRewarded);
}
}  // namespace

void gameEngine::ButtonClick_GetMoney() { showRewardedAdvert(*this, VornAdsHelper::kRewardMoney); }
void gameEngine::ButtonClick_GetHealth() { showRewardedAdvert(*this, VornAdsHelper::kRewardHealth); }

bool gameEngine::advertHudReady() const { return static_cast<bool>(autoResizePanel); }

void gameEngine::advertUpdateHud() {
    if (BattleHudLayout* layout = autoResizePanel.get()) layout->UpdatePanel();
}

void gameEngine::advertAddMoney(int amount) { AddMoneyCount(amount); }
void gameEngine::advertSubHealth(int damage) { SubHealth(damage); }

// ---------------------------------------------------------------------------
// The application going to the background and coming back.

void gameEngine::onApplicationPause(bool /*paused*/) {
    // Before the battle is built (or when it could not be) the fields hold
    // their defaults: saving them would write an empty battle over a real one.
    DataManager* dm = dataManager.get();
    if (!dm || !isInitEngine) return;
    dm->node().sendMessage("SaveUserData");
    if (!isEndLevel && !isFirstWave) SaveGameState();
    if (!isOptions) ButtonClick_OPTIONS();
}
