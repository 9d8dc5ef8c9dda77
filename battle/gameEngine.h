#pragma once
// The battle controller: one per battle scene, on the object tagged "Engine"
// beside the level record (LevelData), the map's level table and Explosion.
//
// It owns the battle's state (money, health, score, waves, pause, speed,
// settings panel, level end), the fixed slot lists of units, towers and
// projectiles, and the HUD texts, and it drives the battle:
//   - before the first frame it builds the battle (onStart);
//   - every frame it reads the back key and runs the camera shake, the
//     frame-rate meter and the build drag (onFrame, also at time scale 0);
//   - every fixed step (a tick, 0.04 s of game time) it checks for a lost
//     level, advances the global tick, runs the wave machine and expires the
//     road-entry cursors (onFixedStep).
//
// The implementation is split by concern:
//   gameEngine.cpp           start-up, initialisation, the two loops, money
//                            and health, sounds, panels, geometry
//   gameEngine_waves.cpp     the wave machine, spawning, slot lists, path
//                            arrows, road-entry cursors, air-raid notice
//   gameEngine_build.cpp     tower building, placement grid, tower panel
//   gameEngine_controls.cpp  the HUD controls, level end, analytics
//   gameEngine_save.cpp      the saved battle
//
// Towers (Tower), their projectiles (Weapon), units (UnitEnemy) and effects
// are children of the engine object and reach the controller through their
// parent. Slot lists hold weak references: a slot is empty when it holds
// nothing or an object that has been destroyed (or whose destroy has been
// asked for).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/Explosion.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"
#include "playerdata/RewardedAdvertHost.h"

class BattleButton;
class BattleHudLayout;
class DataManager;
class LevelData;
class Tower;
class UnitEnemy;
class VornAdsHelper;
class Weapon;

class gameEngine : public eng::Component, public RewardedAdvertHost {
public:
    // ---------------------------------------------------------------------
    // Constants.

    // Wave machine: the pause before a wave lasts TIME_WAIT_NEXT_WAVE ticks,
    // one shown second is TIMEOUT_GAME_FRAME ticks, road-entry cursors live
    // MAX_COUNTER_CURSOR_TARGET ticks.
    static constexpr int TIME_WAIT_NEXT_WAVE = 330;
    static constexpr int TIMEOUT_GAME_FRAME = 30;
    static constexpr int TIMEOUT_GAME_FRAME_2X = 60;
    static constexpr int MAX_COUNTER_CURSOR_TARGET = 300;
    // Slot-list sizes.
    static constexpr int MAX_UNITS = 300;
    static constexpr int MAX_UNITS_AIR = 30;
    static constexpr int MAX_TOWERS = 100;
    static constexpr int MAX_WEAPONS = 100;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;  // lanes per road
    static constexpr int MAX_PATH_LEVEL = 7;        // roads kept in the saved battle
    static constexpr int COUNT_POINTS_FOR_SNAKE = 20;  // camera-shake positions
    // Wave button states.
    static constexpr int STATUS_BUTTON_WAVE_IS_NONE = 0;
    static constexpr int STATUS_BUTTON_WAVE_IS_NEXT_WAVE = 1;
    // Build prices of tower types 101 to 106.
    static constexpr int iPrice1 = 20;
    static constexpr int iPrice2 = 50;
    static constexpr int iPrice3 = 30;
    static constexpr int iPrice4 = 60;
    static constexpr int iPrice5 = 120;
    static constexpr int iPrice6 = 200;
    // Tower types.
    static constexpr int TOWER_TYPE_BASE = 100;
    static constexpr int TOWER_MACHINE_GUN = 101;
    static constexpr int TOWER_ROCKET_LAUNCHER = 102;
    static constexpr int TOWER_NITROGEN = 103;
    static constexpr int TOWER_LIGHTNING = 104;
    static constexpr int TOWER_FLAMETHROWER = 105;
    static constexpr int TOWER_HOWITZER = 106;
    // Unit types: 1 to 10 ground, 11 to 15 air, 16 to 18 bosses, 19 to 24
    // ground variants.
    static constexpr int UNIT_TYPE_FIRST = 1;
    static constexpr int UNIT_TYPE_LAST = 24;
    static constexpr int UNIT_TYPE_AIR_FIRST = 11;
    static constexpr int UNIT_TYPE_AIR_LAST = 15;
    static constexpr bool isAirType(int unitType) {
        return unitType >= UNIT_TYPE_AIR_FIRST && unitType <= UNIT_TYPE_AIR_LAST;
    }
    // A soldier who climbs out of a wreck lands less than CREW_SCATTER
    // points from it each way, slowed for CREW_SLOW_FRAMES_MIN frames or more
    // (less than CREW_SLOW_FRAMES_MAX) to CREW_SLOWEST to 1 of its speed.
    static constexpr int CREW_SCATTER = 40;
    static constexpr int CREW_SLOW_FRAMES_MIN = 30;
    static constexpr int CREW_SLOW_FRAMES_MAX = 100;
    static constexpr float CREW_SLOWEST = 0.3f;
    // Saved-battle keys, after the level-and-difficulty prefix.
    static constexpr const char* STR_PLAYER_DATA = "PD_1";
    static constexpr const char* STR_UNIT_ENEMY_COUNT = "UEC_1";
    static constexpr const char* STR_UNIT_ENEMY = "UE_1";
    static constexpr const char* STR_TOWER_COUNT = "TC_1";
    static constexpr const char* STR_TOWER = "T_1";
    // Degrees per radian, as every angle is turned into a rotation.
    static constexpr float RAD_TO_DEG = 57.29578f;

    // ---------------------------------------------------------------------
    // Per-object values set at construction. (The platform's maths header
    // takes the usual names of pi and pi / 2, so these two carry an "f".)
    float EPSILON = 0.0001f;
    float fM_PI = 3.1415927f;
    float fM_PI_2 = 1.5707964f;
    float scalePoints = 32.0f;    // points per world unit
    float updateInterval = 0.5f;  // seconds of the frame-rate meter
    std::string CurrentLevelName = "GameScene Level 1";
    std::string SelectedDifficulty = "Easy";

    // ---------------------------------------------------------------------
    // Battle state.
    bool isInitEngine = false;  // InitEngine has run; cleared when a won level finishes
    bool isEndLevel = false;    // the level has ended, won or lost
    bool isPause = false;       // the pause control is on
    bool isOptions = false;     // the settings panel is open
    bool isFirstWave = true;    // the first wave waits for the wave button

    // Wave machine (gameEngine_waves.cpp).
    bool isStartNextWave = false;    // the wave button was pressed
    bool gameLoopBusy = false;       // held after the win and during a restore
    bool isVoiceStartWave = true;    // the first wave's button not offered yet
    bool isDrawCursorCreated = false;
    int statusButtonWave = STATUS_BUTTON_WAVE_IS_NONE;
    int secTimeOut = 0;              // countdown second last shown
    int gameCounter = 0;             // 0..329 pause, 330 wave, above: advance
    int cursorTargetCounter = 0;     // ticks the road-entry cursors live on

    int CurrentWave = 1;      // the wave to come or running, from 1
    int CountWaves = 0;       // the map's number of waves
    int gameGlobalTime = 0;   // ticks since the battle began
    int gameTime = 0;         // always 0; saved, and reported halved with the score
    int countUnits = 0;       // units created so far
    int MoneyCount = 0;
    int HealthFull = 0;
    int HealthCurrent = 0;
    int scores = 0;
    float gameSpeedFloat = 1.0f;  // 1 normal, 2 fast (time scale 1 or 4)

    // Build and selection (gameEngine_build.cpp).
    int selectNumberTower = 0;        // tower type being built, 0 none
    eng::Ref<Tower> selectedTower;    // the tower the panel speaks for
    eng::NodeRef createdTowerObject;  // the tower being dragged
    eng::Ref<Tower> createdTower;
    bool isCheckTowerBusy = false;

    // Camera shake.
    bool isSnake = false;
    int iCounterSnake = 0;
    std::array<eng::Vec3, COUNT_POINTS_FOR_SNAKE + 1> arrShakePoints{};
    // Shake trigger: unit explosions counted by Explosion per 31-tick window.
    int counterExplosionTimer = 0;
    int countExplosionForSnake = 0;

    // Frame-rate meter: frames per second of game time over 0.5 s of real
    // time; read by units, projectiles and explosions.
    float accum = 0.0f;
    float frames = 0.0f;
    float timeleft = 0.0f;
    float FPS = 0.0f;

    // Caps on simultaneous sounds and their running counters, raised by the
    // objects that start such a sound and lowered when they are destroyed.
    int maxCounterSoundExplosionUnit = 80;
    int maxCounterSoundExplosionWeapon = 20;
    int maxCounterSoundFireWeapon = 45;
    int counterSoundExplosionUnit = 0;
    int counterSoundExplosionWeapon = 0;
    int counterSoundFireWeapon = 0;

    // Slot lists. A unit goes into the first free slot (setUnitEnemyArray),
    // so the slots past groundSlotsInUse (airSlotsInUse) are all empty and
    // the searches over the units stop there; slots are filled only through
    // setUnitEnemyArray.
    std::array<eng::Ref<UnitEnemy>, MAX_UNITS> arrayUnitEnemy{};
    std::array<eng::Ref<UnitEnemy>, MAX_UNITS_AIR> arrayUnitEnemyAir{};
    std::size_t groundSlotsInUse = 0;
    std::size_t airSlotsInUse = 0;
    std::array<eng::Ref<Tower>, MAX_TOWERS> arrayTower{};
    std::array<eng::Ref<Weapon>, MAX_WEAPONS> arrayWeapon{};

    // ---------------------------------------------------------------------
    // Partners, taken at start-up.
    eng::Ref<eng::Camera> cameraMain;       // tag "MainCamera"
    eng::NodeRef cameraTransform;           // its object
    eng::Ref<eng::Camera> cameraPanel;      // tag "PanelCamera"
    eng::Ref<BattleHudLayout> autoResizePanel;  // the HUD layout on that object
    eng::Ref<DataManager> dataManager;
    eng::Ref<Explosion> explosion;          // on the engine object
    eng::Ref<LevelData> levelData;          // on the engine object
    std::vector<std::uint8_t> bytesGrid;    // the map's buildable-ground grid
    eng::NodeRef mapGridObject;             // tag "MapGrid", optional
    // The four audio sources of the "PanelCamera" object, in order.
    eng::Ref<eng::AudioSource> soundFx;
    eng::Ref<eng::AudioSource> voiceFx;
    eng::Ref<eng::AudioSource> musicFx;
    eng::Ref<eng::AudioSource> towerFx;
    eng::Ref<VornAdsHelper> _VornAdsHelper;  // looked up on first use

    // HUD texts, found by object name.
    eng::Ref<eng::TextMesh> Label_Health, Label_Info, Label_Money, Label_Wave, Label_Time;
    eng::Ref<eng::TextMesh> labelSound, labelMusic;
    eng::Ref<eng::TextMesh> labelUpgrade, labelActivate, labelSale, labelTowerName, labelTowerInfo;
    eng::Ref<eng::TextMesh> labelNearest, labelStrong, labelWeak;
    eng::Ref<eng::TextMesh> label_MachineGun, label_RocketLauncher, label_Nitrogen, label_Lightning,
        label_Flamethrower, label_Howitzer;
    // HUD sprites.
    eng::Ref<eng::Sprite> sprite_ProgressBar;  // "progressUpgrade"
    eng::Ref<eng::Sprite> sprite_Speed, sprite_Pause;
    eng::Ref<eng::Sprite> sprite_MachineGun, sprite_RocketLauncher, sprite_Nitrogen, sprite_Lightning,
        sprite_Flamethrower, sprite_Howitzer;
    eng::Ref<eng::AnimatedSprite> sprite_Options, sprite_Wave;
    // Buttons kept for later use: the wave button, the tower panel's and the
    // build bar's.
    eng::Ref<BattleButton> button_Wave;
    eng::Ref<BattleButton> button_Sale, button_Upgrade, button_Activate, button_Nearest, button_Strong,
        button_Weak;
    eng::Ref<BattleButton> button_MachineGun, button_RocketLauncher, button_Nitrogen, button_Lightning,
        button_Flamethrower, button_Howitzer;

    // HUD buttons pointed at the engine object at start-up, in this order.
    static constexpr std::array<const char*, 22> kButtonNames = {
        "ButtonExitGame",   "ButtonExitGameSave", "ButtonRestartLevel",  "ButtonResumeGame", "Music_Button",
        "Sound_Button",     "Button_Speed",       "Button_Options",      "Button_Pause",     "Button_Wave",
        "Button_Weak",      "Button_Strong",      "Button_Nearest",      "Button_Activate",  "Button_Upgrade",
        "Button_Sale",      "Button_Flamethrower", "Button_Howitzer",    "Button_Lightning", "Button_MachineGun",
        "Button_Nitrogen",  "Button_RocketLauncher"};

    // ---------------------------------------------------------------------
    // Set in the scene (content).
    eng::Template unitEnemyPrefab;
    eng::Template RadarLineTowerPrefab;   // a tower's range ring
    eng::Template drawCursorPathPrefab;   // road-entry cursor, tag "CursorPath"
    std::array<eng::Template, 6> TowerPrefab{};  // index type minus 101
    eng::Template DataManagerPrefab;
    eng::Template FadeCameraPrefab;
    eng::Template PanelDownPrefab, PanelUpPrefab, PanelSettingPrefab, PanelRightPrefab;
    // Clips.
    eng::AudioClipRef SOUND_BUTTON_TOWER_SELECTED, SOUND_SHOW_SETTINGS, SOUND_TIMEOUT_END, SOUND_TIMEOUT,
        SOUND_INVALID_SELECTED, SOUND_PLACEMENT, SOUND_UPGRADE_WAVE;
    eng::AudioClipRef SOUND_RICOCHET1, SOUND_RICOCHET2, SOUND_RICOCHET3;
    eng::AudioClipRef SOUND_BLOOD_01, SOUND_BLOOD_02, SOUND_BLOOD_03, SOUND_BLOOD_04, SOUND_BLOOD_05,
        SOUND_BLOOD_06, SOUND_BLOOD_07;
    eng::AudioClipRef VOICE_NEXT_WAVE, VOICE_NEAREST_TARGET, VOICE_STRONG_TARGET, VOICE_WEAK_TARGET, VOICE_UPDATE,
        VOICE_SALE, VOICE_UPDATE_COMPLETE, VOICE_CONSTRUCTION_COMPLETE;
    eng::AudioClipRef MUSIC_CLIP, MUSIC_FINAL;

    // Colours of "Label_Info": the countdown and the air-raid notice.
    static constexpr eng::Color kCountdownColor{167.0f / 255.0f, 160.0f / 255.0f, 127.0f / 255.0f, 1.0f};
    static constexpr eng::Color kAirRaidColor{235.0f / 255.0f, 220.0f / 255.0f, 143.0f / 255.0f, 1.0f};

    // =====================================================================
    // Start-up, loops, money and health (gameEngine.cpp).

    // Money += val, no bound; refreshes the money label, the build buttons
    // and, while it is open, the tower panel. Also "AddMoneyCount".
    void AddMoneyCount(int val);
    // Health -= HealthDamage while above 0; the label always. Negative heals.
    // Also "SubHealth".
    void SubHealth(int HealthDamage);
    // Sounds, only when the player has sound on.
    void playSound(const eng::AudioClipRef& clip);
    void playSound(const eng::AudioClipRef& clip, float vol);
    void playVoice(const eng::AudioClipRef& clip);
    void settingPanelShow();
    void settingPanelHide();
    void showWaveLabel();
    void updateSystemTime();
    // (Re)initialises the battle; start-up and the restart call it.
    void InitEngine();

    // Sprite angle (radians) of a direction in points, y up.
    float GetAngel(float ax, float ay) const;
    float GetAngel(eng::Vec2 d) const { return GetAngel(d.x, d.y); }
    static float absf(float a) { return a < 0.0f ? -a : a; }
    static float getR(float x1, float y1, float x2, float y2);

    // The loops.
    void onStart() override;
    void onFrame() override;
    void onFixedStep() override;
    void onApplicationPause(bool paused) override;

    // The pieces of the loops, for tests.
    void updateCameraShake();
    void updateFrameRateMeter();
    void tickShakeTrigger();

    // =====================================================================
    // Waves, spawning and slot lists (gameEngine_waves.cpp).

    void gameLoopCreateUnits();
    // A new unit on a road and lane, initialised; the caller lists it.
    UnitEnemy* createUnitEnemy(int UnitType, int selectedPath, int selectedPathRandom);
    // Releases unitCount units of unitType from a dying unit.
    void createUnitOfUnit(UnitEnemy& unitEnemy, int unitType, int unitCount);
    void setUnitEnemyArray(eng::Ref<UnitEnemy> unitEnemyItem, bool isAir);
    // Empties the unit's slot; also "clearUnitEnemyArray".
    void clearUnitEnemyArray(eng::Ref<UnitEnemy> unitEnemyItem);
    // Lists a projectile; also "setWeaponArray".
    void setWeaponArray(eng::Ref<Weapon> weaponItem);
    // The live-unit count: non-empty slots of both unit lists.
    int getLengthArrayUnitEnemy() const;
    // The road's spawn is blocked by a unit at its lane's first point.
    bool isCollisionUnits(int indexOfPath);
    void drawPathUnits();
    void clearPathUnits();
    void drawCursor(int PathNumber);
    void showAirRaid();
    void setButtonNextWave();
    void setButtonNextWaveNone();
    // Whether a slot holds a live unit (not destroyed, destroy not asked for).
    static bool slotHolds(const eng::Ref<UnitEnemy>& slot);
    // Empties the slots whose unit is gone altogether (such a slot already
    // reads as empty everywhere) and brings the slots in use down to the last
    // slot still holding one: every tower looks at every slot in use every
    // tick.
    void forgetGoneUnits();

    // =====================================================================
    // Tower building, placement grid and tower panel (gameEngine_build.cpp).

    void initTowerLabelPanel();
    void ButtonClick_TOWER_MACHINE_GUN();
    void ButtonClick_TOWER_ROCKET_LAUNCHER();
    void ButtonClick_TOWER_NITROGEN();
    void ButtonClick_TOWER_LIGHTNING();
    void ButtonClick_TOWER_FLAMETHROWER();
    void ButtonClick_TOWER_HOWITZER();
    // The build drag, every frame (step 5 of the per-frame loop).
    void updateBuildTower();
    // 0: the tower may stand here; 1: it may not. Recolours its rings.
    int checkSetTowerOnMap(Tower* tower);
    void setTowerArray(eng::Ref<Tower> towerItem);
    void updateActivate();
    void selectedTowerHandler(eng::NodeRef spriteTowerObject);
    void ShowTowerInfo();
    void rightPanelShow();
    void rightPanelHide();
    void ButtonClick_Sale();
    void ButtonClick_Upgrade();
    void ButtonClick_Activate();
    void ButtonClick_Nearest();
    void ButtonClick_Strong();
    void ButtonClick_Weak();
    void upgradeCompleteHandler(eng::Ref<Tower> tower);
    void ActivateComplete(eng::Ref<Tower> tower);
    // Price of a tower type (101 to 106), 0 for any other.
    static int priceOf(int towerType);

    // =====================================================================
    // Controls and level end (gameEngine_controls.cpp).

    // The scene a battle is left for.
    static constexpr const char* kLevelSceneName = "LevelScene";

    void ButtonClick_OPTIONS();
    void ButtonClick_PAUSE();
    void ButtonClick_SPEED();
    void ButtonClick_Music();
    void ButtonClick_Sound();
    void ButtonClick_WAVE();
    void ButtonClick_ExitGame();
    void ButtonClick_RestartLevel();
    void ButtonClick_GetMoney();
    void ButtonClick_GetHealth();
    // What the rewarded advert uses of the battle: the HUD layout and the
    // two rewards (AddMoneyCount and SubHealth).
    bool advertHudReady() const override;
    void advertUpdateHud() override;
    void advertAddMoney(int amount) override;
    void advertSubHealth(int damage) override;
    void ActionAddMoney();
    void ActionAddHealth();
    void RemoveAllElementsOnMap();
    // The victory bookkeeping, called by the wave machine.
    void gameStartNextLevel();
    // The level is lost (per tick, health exactly 0, level running).
    void gameLevelLost();
    // The end of a won level, per tick while isEndLevel is set: after a
    // loss it does nothing (the empty map waits for restart or exit).
    void gameLevelEndTick();
    // The level ended as won (set by gameStartNextLevel, cleared by a loss
    // and a restart). Closing the settings panel after a loss must not
    // finish the level as a win.
    bool isLevelWon = false;
    // The time scale the speed setting asks for: 1, or 4 when fast.
    void restoreTimeScale();
    // Analytics: increments the event's attempt counter, logs the event with
    // the battle's properties and adds 1 to the user property.
    void recordLevelEvent(const char* eventName, const char* attemptsName, const char* userProperty);
    // The first part of it: the counter and the event; false when the
    // analytics client is absent (nothing else is recorded then).
    bool logLevelEvent(const char* eventName, const char* attemptsName);
    // Minutes of game time, rounded to the nearest whole minute, halves to
    // even (90 s is 2 minutes, 150 s is 2 minutes too).
    static int MinutesPlayed(float seconds);
    // The screen's shape as the win reports it, as "(16.0, 9.0)".
    std::string AspectRatioText() const;

    // =====================================================================
    // Saved battle (gameEngine_save.cpp).

    void SaveGameState();
    void ButtonClick_ExitGameSave();
    bool LoadGameState();
    std::string PlayerDataToString();
    std::string UnitEnemyToString(UnitEnemy& unitEnemy);
    std::string TowerToString(Tower& tower);
    bool PlayerDataFromString(const std::string& text);
    UnitEnemy* CreateUnitEnemyFromString(const std::string& text);
    Tower* CreateTowerFromString(const std::string& text);

    // The names the controller answers (gameEngine_messages.cpp, where the
    // argument types are complete).
    const eng::MessageTable* messages() const override;

protected:
    // Start-up steps (gameEngine.cpp).
    void createHudPanels();
    void takeHudObjects();
    // Shows (Z_SHOWN) or hides (Z_HIDDEN) a panel of the HUD layout.
    void setPanelDepth(float BattleHudLayout::*panel, float depth);
};
