// The controller's start-up, initialisation, its two loops, money and
// health, the sound operations, the panels' show and hide and the geometry
// functions.

#include "battle/gameEngine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/BattleHud.h"
#include "battle/LevelData.h"
#include "battle/MapView.h"
#include "battle/gameEngine_internal.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/random.h"
#include "playerdata/DataManager.h"

namespace {

// The HUD object named `name`, or null with the error logged: the scene
// must provide every one of them.
eng::Node* requiredObject(eng::Runtime& rt, const char* name) {
    eng::Node* n = rt.findByName(name);
    if (!n) rt.log().error(std::string("gameEngine: the scene has no HUD object \"") + name + "\"");
    return n;
}

// A missing object and a missing part are logged with different messages, the first by
// requiredObject, so one failed lookup is reported once. Both give an empty reference and start-up
// goes on, so a user of these fields has to test them first.
template <class T>
eng::Ref<T> requiredPart(eng::Runtime& rt, const char* name) {
    eng::Node* n = requiredObject(rt, name);
    if (!n) return {};
    T* part = n->getComponent<T>();
    if (!part) rt.log().error(std::string("gameEngine: HUD object \"") + name + "\" lacks the part the battle uses");
    return eng::Ref<T>(part);
}

}  // namespace

// ---------------------------------------------------------------------------
// Start-up.

void gameEngine::createHudPanels() {
    // onStart calls this before takeHudObjects, so that named objects brought in by the panels
    // already exist when the HUD is searched by name.
    eng::Node* panels = runtime().findByName("Panels");
    if (!panels) return;
    const eng::Vec3 p = panels->position();
    const eng::Camera* cam = cameraMain.get();
    // Without a main camera both values are 0 and the right panel lands 3.2 units left of the
    // centre instead of near the right edge.
    const float s = cam ? cam->orthographicSize() : 0.0f;
    const float a = cam ? cam->aspect() : 0.0f;
    struct Placed {
        const eng::Template* tpl;
        eng::Vec3 at;
    };
    // Three panels sit at fixed offsets from the "Panels" object; only the right one depends on
    // the screen's shape. s * a is half the visible width, so with a size of 10 and an aspect of
    // 1.6 the edge is 16 units from the centre and the panel stands at p.x + 12.8. The table holds
    // pointers to the template members, so no template is copied.
    const Placed placed[] = {
        {&PanelDownPrefab, {p.x, p.y - 9.135037f, p.z + 1.0f}},
        {&PanelUpPrefab, {p.x, p.y + 8.918777f, p.z + 1.0f}},
        {&PanelSettingPrefab, {p.x, p.y, p.z + 1.5f}},
        {&PanelRightPrefab, {p.x + s * a - 3.2f, p.y + 4.661053f, p.z + 1.5f}},
    };
    for (const Placed& one : placed) {
        if (!*one.tpl) continue;  // a template the scene does not set
        eng::Node& panel = runtime().instantiate(*one.tpl, one.at);
        panel.setParent(panels, true);
        setLayerInSubtree(panel, panels->layer());  // shown by the camera that shows the HUD
    }
}

// Fills the controller's HUD references by exact object name. InitEngine writes to these labels,
// so onStart has to run this first. A missing object or part is logged and skipped, and the
// remaining names are still looked up.
void gameEngine::takeHudObjects() {
    eng::Runtime& rt = runtime();
    // The buttons, pointed at the engine object in the order the HUD lists
    // them; the wave button and the tower panel's and build bar's are kept.
    for (const char* name : kButtonNames) {
        eng::Node* n = requiredObject(rt, name);
        if (!n) continue;
        BattleButton* button = n->getComponent<BattleButton>();
        if (!button) {
            log().error(std::string("gameEngine: HUD object \"") + name + "\" is not a button");
            continue;
        }
        button->SetTargetObject(node());
        // The view makes the comparisons below test the text; comparing the two char pointers
        // would test addresses. Nine of the 22 names match no branch: those buttons get their
        // target but no reference is kept.
        const std::string_view nm(name);
        if (nm == "Button_Wave") button_Wave = button;
        else if (nm == "Button_Sale") button_Sale = button;
        else if (nm == "Button_Upgrade") button_Upgrade = button;
        else if (nm == "Button_Activate") button_Activate = button;
        else if (nm == "Button_Nearest") button_Nearest = button;
        else if (nm == "Button_Strong") button_Strong = button;
        else if (nm == "Button_Weak") button_Weak = button;
        else if (nm == "Button_MachineGun") button_MachineGun = button;
        else if (nm == "Button_RocketLauncher") button_RocketLauncher = button;
        else if (nm == "Button_Nitrogen") button_Nitrogen = button;
        else if (nm == "Button_Lightning") button_Lightning = button;
        else if (nm == "Button_Flamethrower") button_Flamethrower = button;
        else if (nm == "Button_Howitzer") button_Howitzer = button;
    }

    using eng::TextMesh;
    Label_Health = requiredPart<TextMesh>(rt, "Label_Health");
    Label_Info = requiredPart<TextMesh>(rt, "Label_Info");
    Label_Money = requiredPart<TextMesh>(rt, "Label_Money");
    Label_Wave = requiredPart<TextMesh>(rt, "Label_Wave");
    Label_Time = requiredPart<TextMesh>(rt, "Label_Time");
    labelSound = requiredPart<TextMesh>(rt, "labelSound");
    labelMusic = requiredPart<TextMesh>(rt, "labelMusic");
    labelUpgrade = requiredPart<TextMesh>(rt, "labelUpgrade");
    labelActivate = requiredPart<TextMesh>(rt, "labelActivate");
    labelSale = requiredPart<TextMesh>(rt, "labelSale");
    labelTowerName = requiredPart<TextMesh>(rt, "labelTowerName");
    labelTowerInfo = requiredPart<TextMesh>(rt, "labelTowerInfo");
    labelNearest = requiredPart<TextMesh>(rt, "labelNearest");
    labelStrong = requiredPart<TextMesh>(rt, "labelStrong");
    labelWeak = requiredPart<TextMesh>(rt, "labelWeak");
    label_MachineGun = requiredPart<TextMesh>(rt, "label_MachineGun");
    label_RocketLauncher = requiredPart<TextMesh>(rt, "label_RocketLauncher");
    label_Nitrogen = requiredPart<TextMesh>(rt, "label_Nitrogen");
    label_Lightning = requiredPart<TextMesh>(rt, "label_Lightning");
    label_Flamethrower = requiredPart<TextMesh>(rt, "label_Flamethrower");
    label_Howitzer = requiredPart<TextMesh>(rt, "label_Howitzer");

    using eng::Sprite;
    sprite_ProgressBar = requiredPart<Sprite>(rt, "progressUpgrade");
    // The sprites of the buttons are separate parts on the same objects as the BattleButton parts,
    // hence the second lookup. A button absent from the scene is therefore logged twice.
    sprite_Speed = requiredPart<Sprite>(rt, "Button_Speed");
    sprite_Pause = requiredPart<Sprite>(rt, "Button_Pause");
    sprite_MachineGun = requiredPart<Sprite>(rt, "Button_MachineGun");
    sprite_RocketLauncher = requiredPart<Sprite>(rt, "Button_RocketLauncher");
    sprite_Nitrogen = requiredPart<Sprite>(rt, "Button_Nitrogen");
    sprite_Lightning = requiredPart<Sprite>(rt, "Button_Lightning");
    sprite_Flamethrower = requiredPart<Sprite>(rt, "Button_Flamethrower");
    sprite_Howitzer = requiredPart<Sprite>(rt, "Button_Howitzer");
    sprite_Options = requiredPart<eng::AnimatedSprite>(rt, "Button_Options");
    sprite_Wave = requiredPart<eng::AnimatedSprite>(rt, "Button_Wave");
}

// Builds the battle in an order the steps rely on: player data, level record, HUD references,
// InitEngine, then the saved battle on top. Both early returns leave levelData empty and
// isInitEngine false. onFrame tests the first and onFixedStep the second, which is what keeps a
// half-built battle idle.
void gameEngine::onStart() {
    eng::Runtime& rt = runtime();
    // 1.
    CurrentLevelName = rt.activeSceneName();
    eng::Application& app = rt.service<eng::Application>();
    app.setTargetFrameRate(60);
    app.setSleepTimeout(eng::SleepTimeout::NeverSleep);

    // 2. Fresh slot lists.
    arrayUnitEnemy.fill({});
    arrayUnitEnemyAir.fill({});
    // The counts must be reset together with the lists, because searches over the units stop at
    // them.
    groundSlotsInUse = airSlotsInUse = 0;
    arrayWeapon.fill({});
    arrayTower.fill({});
    // The field starts at 0, so without this the first counted frame would close a measuring
    // window by itself and set FPS from a single sample.
    timeleft = updateInterval;

    // 3. Cameras and the HUD layout.
    cameraMain = eng::Camera::byTag(rt, "MainCamera");
    cameraPanel = eng::Camera::byTag(rt, "PanelCamera");
    // The object is kept as well as its camera because the HUD layout and the audio sources are
    // taken from it too.
    eng::Node* panelObject = rt.findByTag("PanelCamera");
    if (panelObject) autoResizePanel = panelObject->getComponent<BattleHudLayout>();
    if (!cameraMain) log().error("gameEngine: the scene has no camera tagged \"MainCamera\"");
    if (!cameraPanel || !autoResizePanel)
        log().error("gameEngine: the scene has no HUD camera with its layout tagged \"PanelCamera\"");

    // 4. The HUD panels, when the scene has a place for them.
    createHudPanels();

    // 5. The player data. Without it nothing of the battle can run: the
    // set-up stops here, after the report, and the battle stays idle.
    dataManager = DataManager::FindOrCreate(rt, DataManagerPrefab);
    if (!dataManager) {
        DataManager::ReportNotCreated(rt);
        return;
    }

    // 6. The level record and the map.
    if (eng::Camera* cam = cameraMain.get()) cameraTransform = cam->node();
    explosion = getComponent<Explosion>();
    levelData = getComponent<LevelData>();
    LevelData* record = levelData.get();
    if (!record) {
        log().error("gameEngine: the engine object carries no level record; the battle does not start");
        return;
    }
    // The record has to be loaded before InitEngine, which takes the start cash, health and number
    // of waves from it.
    record->InitUnitEnemyData();
    record->LoadLevel();
    bytesGrid = record->bytesGrid;

    // 7. The HUD camera's four audio sources, in order.
    if (panelObject) {
        const std::vector<eng::AudioSource*> sources = panelObject->getComponents<eng::AudioSource>();
        // The position of a source on the object decides its use: the first serves playSound, the
        // second playVoice, the third the music. With fewer than four, the later references stay
        // empty, and the play functions check for that.
        eng::Ref<eng::AudioSource>* slots[] = {&soundFx, &voiceFx, &musicFx, &towerFx};
        for (std::size_t i = 0; i < 4; ++i)
            if (i < sources.size()) *slots[i] = sources[i];
        if (sources.size() < 4) log().error("gameEngine: the HUD camera carries fewer than four audio sources");
    }
    arrShakePoints.fill({});

    // 8. The grid overlay is shown only while a tower is dragged.
    mapGridObject = rt.findByTag("MapGrid");
    if (eng::Node* grid = mapGridObject.get()) grid->setActive(false);

    // 9. Buttons, labels and sprites.
    takeHudObjects();

    // 10. Normal speed, the fixed step, time running.
    gameSpeedFloat = 1.0f;
    // A tick of 0.04 s makes 25 ticks per second of game time, so the 330-tick pause before a wave
    // lasts 13.2 s at normal speed. Changing the step changes the length of everything counted in
    // ticks.
    time().setFixedDeltaTime(0.04f);
    if (eng::Sprite* s = sprite_Speed.get()) s->setSprite("btn_speed");
    time().setTimeScale(1.0f);

    // 11.
    InitEngine();

    // 12.
    if (eng::AnimatedSprite* options = sprite_Options.get()) {
        options->stop();
        options->setSprite("btn_options");
    }
    DataManager& dm = *dataManager;
    battle::setText(labelSound, dm.isSound ? "Sound ON" : "Sound OFF");
    battle::setText(labelMusic, dm.isMusic ? "Music ON" : "Music OFF");

    // 13. Continue the saved battle, or start with the start money.
    if (dm.isLoadGame) {
        // InitEngine has already set the values of a new battle; the saved ones are loaded over
        // them. Adding 0 leaves the money alone but redraws its label and the build buttons.
        LoadGameState();
        AddMoneyCount(0);
        initTowerLabelPanel();
    } else {
        AddMoneyCount(-642);
        AddMoneyCount(-7000);
    }

    // 14. The analytics word for the difficulty.
    SelectedDifficulty = battle::difficultyWord(dm);

    // 15.
    recordLevelEvent("LevelBegin", "attempts_startgame", "Total_level_start");
}

// Also runs on a restart, so it assigns the battle state explicitly and does not count on the
// field initialisers. Without a level record it returns before touching anything.
void gameEngine::InitEngine() {
    LevelData* record = levelData.get();
    if (!record) return;

    // 1.
    maxCounterSoundExplosionUnit = 80;
    maxCounterSoundExplosionWeapon = 20;
    maxCounterSoundFireWeapon = 45;
    counterSoundExplosionUnit = 0;
    counterSoundExplosionWeapon = 0;
    counterSoundFireWeapon = 0;

    // 2. (A hidden overlay is inactive and no longer found by its tag.)
    if (!mapGridObject) mapGridObject = runtime().findByTag("MapGrid");
    if (eng::Node* grid = mapGridObject.get()) grid->setActive(false);

    // 3.
    rightPanelHide();
    // Hiding a panel only changes the layout; the isOptions flag that holds up the ticks is
    // cleared separately further down.
    settingPanelHide();

    // 4.
    selectedTower = {};
    selectNumberTower = 0;
    isDrawCursorCreated = false;

    // 5.
    MoneyCount = record->StartCash;
    // Both fields take the record's value, so a battle begins at full health.
    HealthCurrent = HealthFull = record->Health;

    // 6.
    statusButtonWave = STATUS_BUTTON_WAVE_IS_NONE;
    scores = 0;
    gameGlobalTime = 0;
    secTimeOut = 0;
    isFirstWave = true;
    cursorTargetCounter = 0;
    isVoiceStartWave = true;
    CountWaves = record->countWaves;
    CurrentWave = 1;
    gameCounter = 0;
    isOptions = false;
    gameLoopBusy = false;
    isStartNextWave = false;
    isEndLevel = false;
    isPause = false;

    // 7.
    battle::setText(Label_Health, "Health " + std::to_string(HealthCurrent));
    battle::setText(Label_Money, std::to_string(MoneyCount) + "$");

    // 8.
    initTowerLabelPanel();
    // Has to follow the assignment of CountWaves and CurrentWave above, since the label is built
    // from them.
    showWaveLabel();

    // 9.
    const DataManager* dm = dataManager.get();
    // Path arrows are drawn here for a new battle only; a battle about to be restored skips them.
    if (!dm || !dm->isLoadGame) drawPathUnits();

    // 10.
    isCheckTowerBusy = false;
    if (eng::AudioSource* music = musicFx.get()) {
        // The clip and looping are set even with music off; only the start of playback depends on
        // the player's setting.
        music->setClip(MUSIC_CLIP);
        music->setLoop(true);
        if (dm && dm->isMusic) music->play();
    }

    // 11.
    updateSystemTime();
    // Set last, because onFixedStep does nothing beyond the shake trigger and the slot clean-up
    // until this is true.
    isInitEngine = true;
}

// ---------------------------------------------------------------------------
// The loops.

void gameEngine::updateCameraShake() {
    // Plays one prepared camera position per frame, so a shake lasts 20 frames whatever the time
    // scale. Without the camera or its object nothing is consumed and a requested shake stays
    // pending.
    eng::Node* cam = cameraTransform.get();
    const eng::Camera* camera = cameraMain.get();
    if (!cam || !camera) return;
    if (!isSnake && iCounterSnake == 0) return;
    if (iCounterSnake == 0) {
        // The request is taken only when no shake is running. One raised during a shake stays set
        // and starts another after the last point is used.
        isSnake = false;
        eng::Random& random = runtime().service<eng::Random>();
        const eng::Vec3 at = cam->position();
        const float s = camera->orthographicSize();
        const float a = camera->aspect();
        for (int k = 0; k < COUNT_POINTS_FOR_SNAKE; ++k) {
            const float dx = random.rangeFloat(-0.5f, 0.5f);
            const float dy = random.rangeFloat(-0.5f, 0.5f);
            // Each point is offset from the position at the start of the shake, not from the
            // previous point, so the offsets do not add up. From x = 3 the candidates lie between
            // 2.5 and 3.5 before they are limited to the map.
            arrShakePoints[static_cast<std::size_t>(k)] = mapview::ClampCameraToMap({at.x + dx, at.y + dy, at.z}, s, a);
        }
        iCounterSnake = COUNT_POINTS_FOR_SNAKE;
    }
    // The points are used from the back: the counter goes from 20 to 1, which reads indices 19
    // down to 0.
    cam->setPosition(arrShakePoints[static_cast<std::size_t>(iCounterSnake - 1)]);
    --iCounterSnake;
}

void gameEngine::updateFrameRateMeter() {
    const float real = time().unscaledDeltaTime();
    // A frame of no real time says nothing about the rate (and would divide
    // by zero): it is not counted.
    if (!(real > 0.0f)) return;
    timeleft -= real;
    // Each frame adds its own rate multiplied by the time scale. A frame of 0.025 s adds 40 at
    // scale 1, 160 at scale 4 and 0 while time stands still.
    accum += time().timeScale() / real;
    frames += 1.0f;
    if (timeleft <= 0.0f) {
        // This is the mean of the per-frame samples, not frames divided by elapsed time. FPS keeps
        // its previous value between windows and is 0 until the first one closes, about half a
        // second of real time after start-up.
        FPS = accum / frames;
        timeleft = updateInterval;
        accum = 0.0f;
        frames = 0.0f;
    }
}

void gameEngine::onFrame() {
    if (!levelData || !dataManager) return;  // the set-up did not complete
    // 1.
    if (runtime().service<eng::Input>().keyUp(eng::Key::Escape)) ButtonClick_OPTIONS();
    // 2.
    updateCameraShake();
    // 3.
    updateFrameRateMeter();
    // 4.
    if (selectedTower) updateActivate();
    // 5.
    updateBuildTower();
    // 6.
    if (eng::AnimatedSprite* options = sprite_Options.get()) {
        // Repeated each frame, so an animation started on the options button does not keep
        // running.
        if (options->isPlaying()) options->stop();
        options->setSprite("btn_options");
    }
}

void gameEngine::tickShakeTrigger() {
    // The counter climbs from 0 to 30 over 30 ticks and the next tick evaluates, which makes a
    // window of 31 ticks, or 1.24 s of game time.
    if (counterExplosionTimer < 30) {
        ++counterExplosionTimer;
        return;
    }
    // Four explosions within one window are needed. Three at the end of one window and three at
    // the start of the next do not trigger a shake, because the count is cleared in between.
    if (countExplosionForSnake > 3) isSnake = true;
    counterExplosionTimer = 0;
    countExplosionForSnake = 0;
    updateSystemTime();
}

// The order matters: the slot clean-up and the shake trigger run even when the pause or settings
// flag is set, while the end of the level, the loss check, the clock and the waves come after that
// test.
void gameEngine::onFixedStep() {
    // Units freed since the last tick leave their slots (nothing reads a
    // slot differently for it: the towers' searches just cost less).
    forgetGoneUnits();
    // 1.
    tickShakeTrigger();
    // 2.
    if (isPause || isOptions || !isInitEngine) return;
    // 3.
    if (isEndLevel) {
        // Once the level has ended, the clock, the waves and the cursor countdown stand still,
        // because the tick returns here.
        gameLevelEndTick();
        return;
    }
    // 4. The tick goes on after a loss.
    if (HealthCurrent == 0) gameLevelLost();
    // 5.
    gameGlobalTime = battle::wrapAdd(gameGlobalTime, 1);
    // 6.
    gameLoopCreateUnits();
    // 7.
    if (cursorTargetCounter != 0 && !isFirstWave && !isPause) {
        // The countdown waits until the first wave has been released, so the opening cursors stay
        // until then. A full count of 300 ticks is 12 s of game time. The cursors are destroyed
        // once, on the step from 1 to 0; a counter already at 0 is left alone.
        --cursorTargetCounter;
        if (cursorTargetCounter == 0)
            for (eng::Node* cursor : runtime().findAllByTag("CursorPath")) runtime().destroy(*cursor);
    }
}

// ---------------------------------------------------------------------------
// Money, health, sounds, panels, labels.

void gameEngine::AddMoneyCount(int val) {
    // The helper replaces a plain +, whose overflow on int would be undefined behaviour. No check
    // for sufficient money is made here, so a caller that spends must make it beforehand.
    MoneyCount = battle::saturatingAdd(MoneyCount, val);
    battle::setText(Label_Money, std::to_string(MoneyCount) + "$");
    initTowerLabelPanel();
    const BattleHudLayout* layout = autoResizePanel.get();
    // The tower panel is refreshed with the new amount only while it is not hidden.
    if (layout && layout->Z_RIGHT_PANEL != BattleHudLayout::Z_HIDDEN) ShowTowerInfo();
}

// Health 5 with damage 8 becomes 0, and damage -3 raises 5 to 8 with no limit at HealthFull. Once
// health is 0, negative damage no longer heals.
void gameEngine::SubHealth(int HealthDamage) {
    // Damage beyond the health left stops at 0, where the level is lost (a
    // player below 0 would never lose, and a save of that battle would not
    // load again).
    if (HealthCurrent > 0) HealthCurrent = std::max(0, battle::saturatingSub(HealthCurrent, HealthDamage));
    battle::setText(Label_Health, "Health " + std::to_string(HealthCurrent));
}

// Each call replaces the clip of the shared soundFx source. Use the overload with a volume to
// leave that clip as it is.
void gameEngine::playSound(const eng::AudioClipRef& clip) {
    const DataManager* dm = dataManager.get();
    eng::AudioSource* source = soundFx.get();
    if (!dm || !dm->isSound || !source) return;
    source->setClip(clip);
    source->play();
}

// Passes the clip straight to the source without storing it there, and ignores an empty clip.
void gameEngine::playSound(const eng::AudioClipRef& clip, float vol) {
    const DataManager* dm = dataManager.get();
    eng::AudioSource* source = soundFx.get();
    if (!dm || !dm->isSound || !source || !clip) return;
    source->playOneShot(clip, vol);
}

// Follows the sound setting, not the music one, and has its own source so that a voice does not
// replace the clip set by playSound.
void gameEngine::playVoice(const eng::AudioClipRef& clip) {
    const DataManager* dm = dataManager.get();
    eng::AudioSource* source = voiceFx.get();
    if (!dm || !dm->isSound || !source) return;
    source->setClip(clip);
    source->play();
}

// The member pointer selects which depth field of the layout to change, so one routine can serve
// several panels.
void gameEngine::setPanelDepth(float BattleHudLayout::*panel, float depth) {
    // The HUD is laid out again only when the panel changes.
    BattleHudLayout* layout = autoResizePanel.get();
    // Exact comparison of floats works here because the field holds a depth assigned from the same
    // constants that the callers pass, not a computed value.
    if (!layout || layout->*panel == depth) return;
    layout->*panel = depth;
    layout->UpdatePanel();
}

void gameEngine::settingPanelShow() { setPanelDepth(&BattleHudLayout::Z_SETTING_PANEL, BattleHudLayout::Z_SHOWN); }

void gameEngine::settingPanelHide() { setPanelDepth(&BattleHudLayout::Z_SETTING_PANEL, BattleHudLayout::Z_HIDDEN); }

void gameEngine::showWaveLabel() {
    // When CurrentWave has moved past the last wave the label keeps its old text, so it does not
    // show something like "Wave 11/10".
    if (CountWaves >= CurrentWave)
        battle::setText(Label_Wave, "Wave " + std::to_string(CurrentWave) + "/" + std::to_string(CountWaves));
}

void gameEngine::updateSystemTime() { battle::setText(Label_Time, ""); }

// ---------------------------------------------------------------------------
// Geometry.

float gameEngine::GetAngel(float ax, float ay) const {
    // The result is 0 for straight down and grows anticlockwise: right (1, 0) gives 0 + pi - pi/2
    // = pi/2, left (-1, 0) gives -pi/2. The values stay between -pi and pi.
    float angle;
    // A nearly vertical direction is handled apart to avoid dividing by an ax close to 0. There,
    // down gives 0 and up gives -pi; a zero vector is treated as up.
    if (absf(ax) > EPSILON) {
        angle = static_cast<float>(std::atan(static_cast<double>(ay / ax)));
        // atan covers only half a turn and cannot tell a direction from its opposite, so
        // directions to the right are moved on by pi.
        if (ax > 0.0f) angle = angle + fM_PI;
    } else {
        angle = ay < 0.0f ? fM_PI_2 : -fM_PI_2;
    }
    return angle - fM_PI_2;
}

// Straight-line distance between two points, 5 for (0, 0) and (3, 4). Swapping the points changes
// nothing, since the differences are squared.
float gameEngine::getR(float x1, float y1, float x2, float y2) {
    const float dy = y1 - y2;
    const float dx = x1 - x2;
    return eng::sqrtf_exact(dy * dy + dx * dx);
}
