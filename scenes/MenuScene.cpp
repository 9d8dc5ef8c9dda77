/*
 * Runs the main menu as a small state machine stepped once per frame. Panel buttons only record
 * the wanted slide through panelAction; onFrame then moves the panels in slide, which works from
 * StatusButton and Velosity and puts StatusButton back to DEFAULT_STATUS when the movement is
 * over. The toggles write their state into the shared DataManager and change their button's
 * pictures to match. onStart must obtain that object first: without it onFrame returns at once and
 * the toggles and cloud buttons do nothing.
 */
#include "scenes/MenuScene.h"

#include <cmath>

#include "hud/SpriteButton.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "playerdata/DataManager.h"
#include "playerdata/GameSettings.h"
#include "scenes/SceneFlow.h"
#include "scenes/SceneNames.h"

namespace {

// The pictures of one state of a toggle: shown while pressed, and at rest
// (also right after a release).
struct ToggleLook {
    const char* down;
    const char* up;
};
constexpr ToggleLook kMusicOn{"music_on_but_press", "music_on_but"};
constexpr ToggleLook kMusicOff{"music_off_but_press", "music_off_but"};
constexpr ToggleLook kSoundOn{"sound_on_but_press", "sound_on_but"};
constexpr ToggleLook kSoundOff{"sound_off_but_press", "sound_off_but"};
// The sign-in toggle draws with the btnQuality pictures: the HD pair means on, the SD pair off.
constexpr ToggleLook kSignInOn{"btnQualityHD_press", "btnQualityHD"};
constexpr ToggleLook kSignInOff{"btnQualitySD_press", "btnQualitySD"};

// Writes picture names only; each caller follows it with Commit on the same button, so keep the
// two together.
void setLook(SpriteButton& button, const ToggleLook& look) {
    button.buttonDownSprite = look.down;
    button.buttonUpSprite = look.up;
    button.buttonPressedSprite = look.up;
}

eng::Sprite* spriteOf(eng::Node* n) { return n ? n->getComponent<eng::Sprite>() : nullptr; }

// A toggle found by object name at set-up: names, Commit, and its up picture.
void setUpToggle(eng::Runtime& rt, const char* name, const ToggleLook& look) {
    eng::Node* n = rt.findByName(name);
    SpriteButton* button = n ? n->getComponent<SpriteButton>() : nullptr;
    if (!button) {
        rt.log().warning(std::string("Main menu: no toggle \"") + name + "\"");
        return;
    }
    setLook(*button, look);
    button->Commit();
    if (eng::Sprite* s = spriteOf(n)) s->setSprite(look.up);
}

}  // namespace

void MenuScene::onCreate() {
    myTransform = node();
    auto& app = runtime().service<eng::Application>();
    app.setSleepTimeout(eng::SleepTimeout::NeverSleep);
    app.setTargetFrameRate(60);
}

void MenuScene::onStart() {
    StatusButton = DEFAULT_STATUS;
    currStatusButton = DEFAULT_STATUS;
    Velosity = 0.5f;

    spriteRing = spriteOf(runtime().findByName("Ring"));
    optionsMenu = runtime().findByName("OptionsMenu");
    optionsCloud = runtime().findByName("OptionsCloud");

    // Everything below reads the player's flags, so this comes first; on failure the null
    // reference also keeps onFrame from doing anything.
    dataManager = DataManager::FindOrCreate(runtime(), DataManagerPrefab);
    if (!dataManager) {
        DataManager::ReportNotCreated(runtime());
        return;
    }
    DataManager& dm = *dataManager;

    audioSourceArray.clear();
    if (const eng::Camera* camera = eng::Camera::main(runtime()))
        for (eng::AudioSource* s : camera->node().getComponents<eng::AudioSource>()) audioSourceArray.emplace_back(s);
    if (eng::AudioSource* m = music()) {
        if (dm.isMusic)
            m->play();
        else
            m->stop();
    }

    // The cloud panel and its button exist for this visit only when the
    // player is signed in now; a sign-in finishing later changes nothing.
    if (GPSObject) GPSObject->setActive(false);
    if (optionsCloud) optionsCloud->setActive(false);
    if (ButtonCloud) ButtonCloud->setActive(false);
    if (dm.isConnected()) {
        if (optionsCloud) optionsCloud->setActive(true);
        if (ButtonCloud) ButtonCloud->setActive(true);
    }
    // Ends switched on whatever the sign-in state, unlike the cloud objects: the player needs this
    // toggle to sign in.
    if (GPSObject) GPSObject->setActive(true);

    if (SpriteButton* gps = btnGPS.get()) {
        const ToggleLook& look = dm.isGPS ? kSignInOn : kSignInOff;
        setLook(*gps, look);
        if (eng::Sprite* s = spriteGPS.get()) s->setSprite(look.up);
        gps->Commit();
    }

    // The plate under the ring is still scenery; this engine draws it as it
    // is, with nothing to mark.
    bg = scenes::FitBackground(runtime());
    setUpToggle(runtime(), "Sound_Button", dm.isSound ? kSoundOn : kSoundOff);
    setUpToggle(runtime(), "Music_Button", dm.isMusic ? kMusicOn : kMusicOff);
}

void MenuScene::onFrame() {
    if (!dataManager) return;  // set-up failed: the menu does nothing

    // currStatusButton is tested, not StatusButton, because the latter is back at DEFAULT_STATUS
    // once a panel has arrived. After a Back action it holds BACK_BUTTON or BACK_CLOUD_BUTTON, so
    // the next press falls through to the exit.
    if (runtime().service<eng::Input>().keyUp(eng::Key::Escape)) {
        if (currStatusButton == CLOUD_BUTTON)
            panelAction(BACK_CLOUD_BUTTON, true);
        else if (currStatusButton == OPTIONS_BUTTON)
            panelAction(BACK_BUTTON, true);
        else
            ButtonClick_ExitGame();
    }

    bg = scenes::FitBackground(runtime());

    // The angle stays above 0 and at most 360: from 360 it falls by 0.5 a frame, reaches 0 after
    // 720 frames and is put back to 360, the same direction, so no jump shows. At 60 frames a
    // second a turn takes 12 seconds.
    angleI -= 0.5f;
    if (angleI <= 0.0f) angleI = 360.0f;
    if (eng::Sprite* ring = spriteRing.get()) ring->node().setRotation(eng::Quat::fromEulerZ(angleI));

    slide();
}

void MenuScene::moveY(eng::Node& n, float d) {
    n.setLocalPosition(n.localPosition() + n.localRotation().rotate(eng::Vec3{0.0f, d, 0.0f}));
}

void MenuScene::slide() {
    if (StatusButton == DEFAULT_STATUS) return;
    eng::Node* menu = myTransform.get();
    if (!menu) return;
    eng::Node* panel = nullptr;
    if (StatusButton == OPTIONS_BUTTON || StatusButton == BACK_BUTTON) panel = optionsMenu.get();
    if (StatusButton == CLOUD_BUTTON || StatusButton == BACK_CLOUD_BUTTON) panel = optionsCloud.get();

    switch (StatusButton) {
    case START_GAME_BUTTON:
        if (std::fabs(menu->localPosition().y) < kSlideDistance) {
            Velosity += Acceleration;
            moveY(*menu, -Velosity);
        } else {
            // Reset before the fade starts, or each following frame would make another cover.
            StatusButton = DEFAULT_STATUS;
            scenes::StartFade(runtime(), FadeCameraPrefab, scenes::kLevelScene);
        }
        break;
    case OPTIONS_BUTTON:
    case CLOUD_BUTTON:
        if (std::fabs(menu->localPosition().y) < kSlideDistance) {
            Velosity += Acceleration;
            moveY(*menu, -Velosity);
        } else if (panel) {
            Velosity -= Acceleration;
            moveY(*panel, Velosity);
            if (panel->localPosition().y >= 0.0f) StatusButton = DEFAULT_STATUS;
        } else {
            StatusButton = DEFAULT_STATUS;
        }
        break;
    case BACK_BUTTON:
    case BACK_CLOUD_BUTTON:
        if (panel && std::fabs(panel->localPosition().y) < kSlideDistance) {
            Velosity += Acceleration;
            moveY(*panel, -Velosity);
        } else {
            Velosity -= Acceleration;
            moveY(*menu, Velosity);
            if (menu->localPosition().y >= 0.0f) StatusButton = DEFAULT_STATUS;
        }
        break;
    default:
        StatusButton = DEFAULT_STATUS;
        break;
    }
}

// Restarts the speed for each action, so a slide cut short does not pass its speed on. Start is
// not remembered, which leaves the back key's choice as it was.
void MenuScene::panelAction(int status, bool remember) {
    Velosity = MaxVelosity;
    StatusButton = status;
    if (remember) currStatusButton = status;
}

void MenuScene::ButtonClick_StartGame() { panelAction(START_GAME_BUTTON, false); }
void MenuScene::ButtonClick_Options() { panelAction(OPTIONS_BUTTON, true); }
void MenuScene::ButtonClick_Back() { panelAction(BACK_BUTTON, true); }
void MenuScene::ButtonClick_Cloud() { panelAction(CLOUD_BUTTON, true); }
void MenuScene::ButtonClick_Cloud_Back() { panelAction(BACK_CLOUD_BUTTON, true); }

eng::AudioSource* MenuScene::music() const {
    return audioSourceArray.size() >= 2 ? audioSourceArray[1].get() : nullptr;
}

void MenuScene::ButtonClick_Music(eng::NodeRef spriteObject) {
    DataManager* dm = dataManager.get();
    SpriteButton* button = spriteObject ? spriteObject->getComponent<SpriteButton>() : nullptr;
    if (!dm || !button) return;
    eng::AudioSource* m = music();
    // The flag still holds the old state here, so the branch for on shows the off pictures and
    // stops the music. A null music source only skips the playback; the flag and pictures still
    // change.
    if (dm->isMusic) {
        setLook(*button, kMusicOff);
        button->Commit();
        dm->isMusic = false;
        if (m) m->stop();
    } else {
        setLook(*button, kMusicOn);
        button->Commit();
        dm->isMusic = true;
        if (m) m->play();
    }
}

void MenuScene::ButtonClick_Sound(eng::NodeRef spriteObject) {
    DataManager* dm = dataManager.get();
    SpriteButton* button = spriteObject ? spriteObject->getComponent<SpriteButton>() : nullptr;
    if (!dm || !button) return;
    // Must run before the flag is flipped: with isSound true it picks kSoundOff.
    setLook(*button, dm->isSound ? kSoundOff : kSoundOn);
    button->Commit();
    dm->isSound = !dm->isSound;
}

void MenuScene::ButtonClick_GPS() {
    DataManager* dm = dataManager.get();
    SpriteButton* gps = btnGPS.get();
    if (!dm || !gps) return;
    // isGPS records what the player asked for and is set before SignIn or SignOut is called,
    // without waiting for the outcome.
    if (dm->isGPS) {
        setLook(*gps, kSignInOff);
        if (eng::Sprite* s = spriteGPS.get()) s->setSprite(kSignInOff.up);
        gps->Commit();
        dm->isGPS = false;
        dm->SignOut();
    } else {
        setLook(*gps, kSignInOn);
        if (eng::Sprite* s = spriteGPS.get()) s->setSprite(kSignInOn.up);
        dm->isGPS = true;
        dm->SignIn();
    }
    gps->Commit();
}

void MenuScene::ButtonClick_CloudLoad() {
    DataManager* dm = dataManager.get();
    if (!dm || !dm->isConnected()) return;
    // Cleared before the request, so a result noted during the call is not wiped; saving below
    // keeps the same order.
    dm->isLoadCloudDone = false;
    dm->LoadUserDataCloud();
}

void MenuScene::ButtonClick_CloudSave() {
    DataManager* dm = dataManager.get();
    if (!dm || !dm->isConnected()) return;
    dm->isSaveCloudDone = false;
    dm->SaveUserDataCloud();
}

void MenuScene::ButtonClick_About() {
    eng::Node* about = runtime().findByTag("About");
    if (!about) return;
    eng::Vec3 p = about->position();
    // Exactly -1 turns to 1 and anything else to -1, so a panel placed at 5 comes to -1 on the
    // first press and alternates from then on.
    p.z = p.z == -1.0f ? 1.0f : -1.0f;
    about->setPosition(p);
}

void MenuScene::openAddress(const std::string& url, const char* what) {
    // Only the build's own addresses are ever opened, and the application
    // hands on nothing but http and https.
    if (url.empty()) {
        log().info(std::string("Main menu: this build has no address for ") + what);
        return;
    }
    runtime().service<eng::Application>().openURL(url);
}

void MenuScene::ButtonClick_WWW() { openAddress(settings::game().webSiteUrl, "the web site"); }

void MenuScene::ButtonClick_QX2() {
    if (DataManager* dm = dataManager.get()) openAddress(dm->Get_URL_STORE_QX2(), "the second game's store page");
}

void MenuScene::ButtonClick_QX3() {
    if (DataManager* dm = dataManager.get()) openAddress(dm->Get_URL_STORE_QX3(), "the third game's store page");
}

// Saving has to precede quit. Without player data the game still quits.
void MenuScene::ButtonClick_ExitGame() {
    if (DataManager* dm = dataManager.get()) dm->SaveUserData();
    runtime().service<eng::Application>().quit();
}
