/*
 * Runs the level select: the player slides a row of icons, chooses a difficulty and starts a
 * level, with the choices kept in the DataManager. onStart finds the player data and the scene's
 * objects, dresses the icons and places the list at the current level. From then on onFrame calls
 * pressFrame while the button is held and releasedFrame while it is not; the two hand over through
 * newPos, isMoved and startLevelList. releasedFrame writes the centred icon back as currentlevel,
 * which the button handlers read. StartGame sets levelStarted, after which neither the list nor
 * the difficulty changes.
 */
#include "scenes/LevelScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "hud/SpriteButton.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "playerdata/DataManager.h"
#include "scenes/SceneFlow.h"
#include "scenes/SceneNames.h"

namespace {

// Farthest a press is looked for along the camera's ray.
constexpr float kPressRayLength = 100000000.0f;
// Where an award without a score (or of a locked level) waits, out of sight
// behind its icon.
constexpr eng::Vec3 kAwardHidden{0.0f, 0.0f, 1.0f};
// Award texts are cut to this many characters.
constexpr int kAwardMaxChars = 10;
// Screens wider than this many pixels drag the list proportionally slower.
constexpr float kReferenceScreenWidth = 800.0f;

// The pattern must hold exactly one int conversion. "%02d" pads to two digits, so level 3 with
// "Level%02d_Button" gives "Level03_Button". Names longer than 47 characters would be cut.
std::string levelObjectName(const char* pattern, int level) {
    char buf[48];
    std::snprintf(buf, sizeof buf, pattern, level);
    return buf;
}

eng::Sprite* spriteOf(eng::Node* n) { return n ? n->getComponent<eng::Sprite>() : nullptr; }

}  // namespace

void LevelScene::onCreate() {
    myTransform = node();
    isMoved = false;
    auto& app = runtime().service<eng::Application>();
    app.setTargetFrameRate(60);
    app.setSleepTimeout(eng::SleepTimeout::NeverSleep);
}

void LevelScene::onStart() {
    auto& analytics = runtime().service<eng::Analytics>();
    if (analytics.exists()) {
        const auto& app = runtime().service<eng::Application>();
        analytics.logEvent("LevelScene", {{"Vorn_Version", app.engineVersion()}, {"Application_Version", app.version()}});
    }

    myTransform = node();
    // Disabled before the player data is looked up, so Continue cannot be pressed if set-up
    // returns early below.
    if (SpriteButton* cont = ContinueButton.get()) cont->setEnabled(false);
    speedTouche = 0.055f;
    speedMouse = 0.8f;

    dataManager = DataManager::FindOrCreate(runtime(), DataManagerPrefab);
    if (!dataManager) {
        DataManager::ReportNotCreated(runtime());
        return;
    }
    DataManager& dm = *dataManager;
    // The list has a slot for levels 1 to 21 only; a level from anywhere
    // else would place it off its bounds and read past the level arrays.
    if (dm.currentlevel < 1 || dm.currentlevel > MAX_COUNT_LEVELS) {
        // For example 0 becomes 1 and 25 becomes 21.
        const int clamped = std::clamp(dm.currentlevel, 1, MAX_COUNT_LEVELS);
        log().warning("Level select: level " + std::to_string(dm.currentlevel) + " does not exist; level " +
                      std::to_string(clamped) + " is selected");
        dm.currentlevel = clamped;
    }

    audioSourceArray.clear();
    if (const eng::Camera* camera = eng::Camera::main(runtime()))
        for (eng::AudioSource* s : camera->node().getComponents<eng::AudioSource>()) audioSourceArray.emplace_back(s);
    // The second audio source on the main camera is taken to be the music; with fewer than two
    // there is nothing to switch.
    if (audioSourceArray.size() >= 2) {
        if (eng::AudioSource* music = audioSourceArray[1].get()) {
            if (dm.isMusic)
                music->play();
            else
                music->stop();
        }
    }

    Velosity = 0.5f;

    buttonSpriteEasy = spriteOf(runtime().findByName("Easy_Button"));
    buttonSpriteMedium = spriteOf(runtime().findByName("Medium_Button"));
    buttonSpriteHard = spriteOf(runtime().findByName("Hard_Button"));
    // Object names count from 1 and the arrays from 0. An object the scene lacks leaves an empty
    // reference, which the users of these arrays test for.
    for (int level = 1; level <= MAX_COUNT_LEVELS; ++level) {
        const auto i = static_cast<std::size_t>(level - 1);
        levelsAwardEasy[i] = runtime().findByName(levelObjectName("SpriteAward%02d_Easy", level));
        levelsAwardMedium[i] = runtime().findByName(levelObjectName("SpriteAward%02d_Medium", level));
        levelsAwardHard[i] = runtime().findByName(levelObjectName("SpriteAward%02d_Hard", level));
        arrIconObject[i] = runtime().findByName(levelObjectName("Level%02d_Button", level));
        levelsIconSprite[i] = spriteOf(runtime().findByName(levelObjectName("SpriteIcon%02d", level)));
    }

    const bool services = dm.isGPS && dm.isConnected();
    if (Achievements_Button) Achievements_Button->setActive(services);
    if (LeaderBoard_Button) LeaderBoard_Button->setActive(services);

    // Has to come before showAwards, which would otherwise draw the first level as locked.
    dm.levelState[0] = 1;  // in memory; stored with the next save
    for (int i = 0; i < MAX_COUNT_LEVELS; ++i) showAwards(i);

    truePosList.fill(eng::Vec3{});
    bg = scenes::FitBackground(runtime());

    // Three separate tests: a value equal to none chooses no button.
    if (dm.levelDifficultyValue == dm.DifficultyEasy) ButtonClick_Easy();
    if (dm.levelDifficultyValue == dm.DifficultyHard) ButtonClick_Hard();
    if (dm.levelDifficultyValue == dm.DifficultyMedium) ButtonClick_Medium();

    startLevelList = eng::Vec3{};
    const eng::Vec3 p = node().localPosition();
    // Level 1 puts the list at x = 0, level 5 at -72 and level 21 at -360. These are the same
    // resting places releasedFrame snaps to.
    node().setLocalPosition({kIconSpacing - kIconSpacing * static_cast<float>(dm.currentlevel), 0.0f, p.z});
    // Needed even after the difficulty calls above, since a stored difficulty that matches none of
    // the three would leave Continue unchecked.
    setPlayButton(dm.checkSaveStateData());
}

// Dresses one icon from the player data. Level state 0 means locked and hides all three awards; on
// an open level each difficulty is judged by its own score.
void LevelScene::showAwards(int i) {
    DataManager& dm = *dataManager;
    const auto at = static_cast<std::size_t>(i);
    // The awards, scores and health arrays all run easy, medium, hard, so one index d picks
    // matching entries. Keep the three in the same order.
    const std::array<eng::NodeRef, 3> awards{levelsAwardEasy[at], levelsAwardMedium[at], levelsAwardHard[at]};
    auto hide = [](const eng::NodeRef& award) {
        if (eng::Node* n = award.get()) n->setLocalPosition(kAwardHidden);
    };
    if (dm.levelState[at] == 0) {
        if (eng::Sprite* icon = levelsIconSprite[at].get()) icon->setSprite("lock_icon");
        for (const eng::NodeRef& a : awards) hide(a);
        return;
    }
    if (eng::Sprite* icon = levelsIconSprite[at].get()) icon->setSprite("map_border");
    const std::array<const DataManager::LevelArray*, 3> scores{&dm.levelScoreEasy, &dm.levelScoreMedium,
                                                               &dm.levelScoreHard};
    const std::array<const DataManager::LevelArray*, 3> health{&dm.levelHealthEasy, &dm.levelHealthMedium,
                                                               &dm.levelHealthHard};
    for (std::size_t d = 0; d < 3; ++d) {
        eng::Node* award = awards[d].get();
        const int score = (*scores[d])[at];
        if (score == 0) {
            hide(awards[d]);
            continue;
        }
        if (!award) continue;
        std::vector<eng::TextMesh*> texts;
        for (eng::TextMesh* t : award->getComponentsInChildren<eng::TextMesh>(false))
            if (t->enabled()) texts.push_back(t);
        if (texts.size() != 2) continue;  // not an award this code knows how to fill
        texts[0]->setMaxChars(kAwardMaxChars);
        texts[1]->setMaxChars(kAwardMaxChars);
        // The order of the texts matters: the first one found shows the health, the second the
        // score.
        texts[0]->setText(std::to_string((*health[d])[at]));
        texts[1]->setText(std::to_string(score));
        texts[0]->commit();
        texts[1]->commit();
    }
}

// ---------------------------------------------------------------------------
// Difficulty, Continue and the start of a level.

void LevelScene::chooseDifficulty(float value, const char* easy, const char* medium, const char* hard) {
    DataManager* dm = dataManager.get();
    // A started level keeps the difficulty it was started with: a fresh
    // battle under another one would overwrite that difficulty's saved battle.
    if (!dm || levelStarted) return;
    dm->levelDifficultyValue = value;  // stored when a level starts
    if (eng::Sprite* s = buttonSpriteEasy.get()) s->setSprite(easy);
    if (eng::Sprite* s = buttonSpriteMedium.get()) s->setSprite(medium);
    if (eng::Sprite* s = buttonSpriteHard.get()) s->setSprite(hard);
    // Comes after the new difficulty is stored, because whether a saved battle exists depends on
    // the difficulty as well as the level.
    setPlayButton(dm->checkSaveStateData());
}

// The three difficulty handlers serve the buttons and also onStart, which calls the matching one
// to show the stored choice. Each passes the pressed sprite for its own button and the plain ones
// for the other two.
void LevelScene::ButtonClick_Easy() {
    if (DataManager* dm = dataManager.get()) chooseDifficulty(dm->DifficultyEasy, "easy_but_press", "medium_but", "hard_but");
}

void LevelScene::ButtonClick_Medium() {
    if (DataManager* dm = dataManager.get())
        chooseDifficulty(dm->DifficultyMedium, "easy_but", "medium_but_press", "hard_but");
}

void LevelScene::ButtonClick_Hard() {
    if (DataManager* dm = dataManager.get()) chooseDifficulty(dm->DifficultyHard, "easy_but", "medium_but", "hard_but_press");
}

// Enabling also activates the button's object, while disabling leaves the object's active state
// alone, so a visible button stays in view with its disabled sprite.
void LevelScene::setPlayButton(bool isContinute) {
    SpriteButton* button = ContinueButton.get();
    eng::Sprite* sprite = ContinueButtonSprite.get();
    if (!button || !sprite) return;
    if (isContinute) {
        button->setEnabled(true);
        button->node().setActive(true);
        sprite->setSprite("continue_but");
    } else {
        button->setEnabled(false);
        sprite->setSprite("continue_but_disable");
    }
}

// Clamps again on every call, so a level changed elsewhere cannot index outside the arrays: 0
// gives index 0 and 30 gives index 20. Without player data it answers index 0.
std::size_t LevelScene::selectedIndex() const {
    const int level = dataManager ? dataManager->currentlevel : 1;
    return static_cast<std::size_t>(std::clamp(level, 1, MAX_COUNT_LEVELS) - 1);
}

void LevelScene::StartGame() {
    DataManager* dm = dataManager.get();
    if (!dm || dm->levelState[selectedIndex()] == 0) return;
    // Asks for the save before the scene is left, as the difficulty and any level opened here have
    // so far been changed in memory only.
    dm->node().sendMessage("SaveUserData");
    if (eng::Node* camera = runtime().findByTag("MainCamera")) {
        const auto sources = camera->getComponents<eng::AudioSource>();
        if (sources.size() == 2) sources[1]->stop();
    }
    const auto& ads = runtime().service<eng::Ads>();
    const bool advert = ads.isSupported() && ads.isInitialized();
    // The level is chosen: until the scene changes the list stays where it
    // is and the difficulty as it is, so a drag or a tap during the fade
    // cannot swap in another (or a locked) level behind the player's back.
    levelStarted = true;
    scenes::StartFade(runtime(), FadeCameraPrefab, advert ? scenes::kAdvertScene : scenes::kLoadScene);
}

void LevelScene::ButtonClick_PlayGame() {
    DataManager* dm = dataManager.get();
    // A locked level starts nothing, so its saved battle is kept too.
    if (!dm || dm->levelState[selectedIndex()] == 0) return;
    // The saved battle is dropped and isLoadGame cleared before StartGame, which asks for the save
    // and begins the scene change.
    dm->deleteSaveStateData();
    dm->isLoadGame = false;
    StartGame();
}

// Differs from Play in keeping the saved battle and setting isLoadGame. The test for a locked
// level is left to StartGame.
void LevelScene::ButtonClick_ContinueGame() {
    DataManager* dm = dataManager.get();
    if (!dm) return;
    dm->isLoadGame = true;
    StartGame();
}

// Turns the difficulty into the index 0, 1 or 2 for easy, medium or hard; a value equal to none of
// them opens nothing. ButtonClick_Achievements uses the same mapping.
void LevelScene::ButtonClick_Leaderboards() {
    DataManager* dm = dataManager.get();
    if (!dm) return;
    if (dm->levelDifficultyValue == dm->DifficultyEasy) dm->DM_ShowLeaderboard(dm->currentlevel, 0);
    if (dm->levelDifficultyValue == dm->DifficultyMedium) dm->DM_ShowLeaderboard(dm->currentlevel, 1);
    if (dm->levelDifficultyValue == dm->DifficultyHard) dm->DM_ShowLeaderboard(dm->currentlevel, 2);
}

void LevelScene::ButtonClick_Achievements() {
    DataManager* dm = dataManager.get();
    if (!dm) return;
    if (dm->levelDifficultyValue == dm->DifficultyEasy) dm->DM_ShowAchievements(dm->currentlevel, 0);
    if (dm->levelDifficultyValue == dm->DifficultyMedium) dm->DM_ShowAchievements(dm->currentlevel, 1);
    if (dm->levelDifficultyValue == dm->DifficultyHard) dm->DM_ShowAchievements(dm->currentlevel, 2);
}

void LevelScene::ButtonClick_ExitGame() { scenes::StartFade(runtime(), FadeCameraPrefab, scenes::kMenuScene); }

// ---------------------------------------------------------------------------
// The list's motion.

eng::Vec2 LevelScene::FixTouchDelta(const eng::Touch& aT, float frameSeconds) {
    // A touch that moved 5 pixels in 0.01 s, seen in a frame of 0.02 s, gives r = 2 and a movement
    // of 10 pixels. A touch time of zero makes r infinite or NaN, and the next line then uses the
    // movement unscaled.
    float r = frameSeconds / aT.deltaTime;
    if (!std::isfinite(r)) r = 1.0f;
    return aT.deltaPosition * r;
}

int LevelScene::GetNumberObjectCenterIcon() {
    // Starting from minX_VALUE is what sets the distance limit. The test below is strict, so of
    // two icons equally far away the lower index wins; offsets of -10, 8 and 26 choose the one at
    // 8.
    float best = minX_VALUE;
    int result = -1;
    const eng::Node* parent = node().parent();
    const eng::Vec3 centre = parent ? parent->position() : eng::Vec3{};
    for (int i = 0; i < MAX_COUNT_LEVELS; ++i) {
        const eng::Node* icon = arrIconObject[static_cast<std::size_t>(i)].get();
        if (!icon) continue;
        const eng::Vec3 d = icon->position() - centre;
        truePosList[static_cast<std::size_t>(i)] = d;
        if (std::fabs(best) > std::fabs(d.x)) {
            result = i;
            best = d.x;
        }
    }
    return result;
}

void LevelScene::moveList(float d) {
    eng::Node& list = node();
    list.setLocalPosition(list.localPosition() + list.localRotation().rotate(eng::Vec3{d, 0.0f, 0.0f}));
}

bool LevelScene::pressReachesIcon() {
    const eng::Camera* camera = eng::Camera::main(runtime());
    if (!camera) return false;
    const eng::Ray ray = camera->screenPointToRay(runtime().service<eng::Input>().mousePosition());
    // Each icon's own collider is tested rather than the whole physics scene, so some other object
    // in front of an icon does not block the press.
    for (const eng::NodeRef& icon : arrIconObject) {
        const eng::BoxCollider* collider = icon ? icon->getComponent<eng::BoxCollider>() : nullptr;
        eng::RaycastHit hit;
        if (collider && collider->raycast(ray, hit, kPressRayLength)) return true;
    }
    return false;
}

// The exit key and the unlock are handled before the levelStarted test, so they still respond
// after a level has been started; the list's motion does not.
void LevelScene::onFrame() {
    DataManager* dm = dataManager.get();
    if (!dm) return;  // set-up failed: the list stays as it is
    const eng::Input& input = runtime().service<eng::Input>();

    if (input.keyUp(eng::Key::Escape)) ButtonClick_ExitGame();

    // The hidden unlock: four fingers down, or 1, 2, 3 and 4 held together.
    bool fourFingers = false;
    if (input.touchCount() == 4)
        for (const eng::Touch& t : input.touches()) fourFingers = fourFingers || t.phase == eng::TouchPhase::Began;
    const bool fourKeys = input.key(eng::Key::Digit1) && input.key(eng::Key::Digit2) && input.key(eng::Key::Digit3) &&
                          input.key(eng::Key::Digit4);
    if (fourFingers || fourKeys) {
        const std::size_t i = selectedIndex();
        // The keys count as held on every frame, and this test makes the repeats harmless. Only
        // the icon changes here; the awards stay as showAwards left them.
        if (dm->levelState[i] == 0) {
            dm->levelState[i] = 1;  // stored with the next save
            if (eng::Sprite* icon = levelsIconSprite[i].get()) icon->setSprite("map_border");
        }
    }

    if (levelStarted) return;
    if (input.mouseButton(0))
        pressFrame();
    else
        releasedFrame();
}

void LevelScene::pressFrame() {
    const eng::Input& input = runtime().service<eng::Input>();
    // Cleared on each held frame, so a pointer at rest leaves no speed behind. What the last held
    // frame stores is the speed the list glides with after release.
    newPos = eng::Vec3{};
    isMoved = true;
    iObject = -1;

    // A screen 1600 pixels wide gives 0.5. One 400 wide would give 2 and is capped at 1, and a
    // width of 0 gives infinity, which also becomes 1.
    float k = kReferenceScreenWidth / static_cast<float>(runtime().service<eng::Application>().screenWidth());
    if (!std::isfinite(k)) k = 1.0f;
    k = std::min(k, 1.0f);

    // Once the press has reached an icon the drag holds until release, even if the pointer leaves
    // the icon. Until then each frame tests again and records the list's position as the start of
    // the drag.
    if (!isClickIcon) {
        isClickIcon = pressReachesIcon();
        startLevelList = node().localPosition();
        if (!isClickIcon) return;
    }

    const int touches = input.touchCount();
    if (touches == 1) {
        const eng::Touch t = input.touch(0);
        if (t.phase == eng::TouchPhase::Moved) {
            const eng::Vec2 d = FixTouchDelta(t, time().unscaledDeltaTime());
            newPos = eng::Vec3{d.x, d.y, 0.0f} * speedTouche * k;
        }
    } else if (touches == 0) {
        newPos = eng::Vec3{input.axis("Mouse X"), input.axis("Mouse Y"), 0.0f} * speedMouse * k;
    } else {
        return;  // two fingers or more drag nothing
    }

    // A pointer that reports no number for a frame moves nothing: a step
    // of NaN would pass the bounds test and lose the list for good.
    const float x = node().localPosition().x;
    // A step that would reach a bound is dropped whole, not shortened: at x = 0 a step of 10 would
    // pass 9, so the list stays at 0.
    const float to = x + newPos.x;
    if (!std::isfinite(to) || to <= -minX_VALUE || to >= kRightBound) newPos.x = 0.0f;
    moveList(newPos.x);
}

void LevelScene::releasedFrame() {
    const eng::Input& input = runtime().service<eng::Input>();
    isClickIcon = false;

    // A slow release is raised to the settling speed in the direction of the drag: started at -36
    // and let go at -40, the list goes on at -0.5. Without any shift it gets +0.5.
    if (input.mouseButtonUp(0) || newPos.x == 0.0f) {
        if (std::fabs(newPos.x) < Velosity) newPos.x = node().localPosition().x < startLevelList.x ? -Velosity : Velosity;
    }
    if (!isMoved) return;

    DataManager& dm = *dataManager;
    int centred = GetNumberObjectCenterIcon();
    if (centred < 0) centred = static_cast<int>(selectedIndex());  // keep the level the list was on
    iObject = centred;
    dm.currentlevel = iObject + 1;

    const float x = node().localPosition().x;
    // Turns the list round at the left end: at x = -369.6 a step of -0.5 would pass -370, so it
    // goes back right toward level 21 at -360. The right end also gets a positive speed, because
    // the settling code below reverses the move itself when x would end above 0.
    if (x + newPos.x <= -minX_VALUE) newPos.x = Velosity;
    if (x + newPos.x >= kRightBound) newPos.x = Velosity;

    // Gliding: the speed shrinks by Acceleration per frame, and no snap is tried until it has
    // fallen to Velosity. With Acceleration at 0.0001, 0.6 becomes 0.5999.
    if (std::fabs(newPos.x) > Velosity) {
        newPos.x += newPos.x > 0.0f ? -Acceleration : Acceleration;
        moveList(newPos.x);
        return;
    }

    // Settling: the list steps by at most Velosity, so it cannot jump over the snap window, which
    // is twice as wide. For index 4 the rest is at -72, and x = -71.7 lies inside 71.5 to 72.5 and
    // snaps.
    const float t = kIconSpacing * static_cast<float>(iObject);
    const float ax = std::fabs(x);
    if (t - Velosity < ax && ax < t + Velosity) {
        const eng::Vec3 p = node().localPosition();
        node().setLocalPosition({-t, 0.0f, p.z});
        isMoved = false;
        // Continue is checked once the list rests, when currentlevel already holds the final
        // level.
        setPlayButton(dm.checkSaveStateData());
    } else if (x + newPos.x > 0.0f) {
        // Right of the first icon the list steps left while the stored speed stays positive. From
        // x = 3 it goes to 2.5, 2 and so on until it snaps at 0.
        newPos.x = std::fabs(newPos.x);
        moveList(-std::fabs(newPos.x));
    } else {
        moveList(newPos.x);
    }
}
