// The main menu: slides counted in frames, the back key, the toggles, the
// cloud panel, the about panel, the links and quitting.

#include <cmath>

#include "SceneFixture.h"
#include "hud/SpriteButton.h"
#include "playerdata/GameSettings.h"
#include "scenes/MenuScene.h"

namespace scenetest {
namespace {

class MenuTest : public SceneTest {
protected:
    // The menu as the splash leaves it: player data made and, unless told
    // otherwise, signed in.
    void openMenu(bool signedIn = true) {
        if (signedIn)
            signedInDataManager();
        else
            dataManager().isGPS = false;
        load("MenuScene");
        step();
        menu_ = &component<MenuScene>("MenuPanel");
    }
    float y(const std::string& name) { return node(name).localPosition().y; }
    // Frames until the running slide ends (at most `max`).
    int framesUntilSlideEnds(int max = 200) {
        for (int i = 1; i <= max; ++i) {
            step();
            if (menu_->statusButton() == MenuScene::DEFAULT_STATUS) return i;
        }
        return -1;
    }
    // Frames until `name` has left by 20 units (the slide's first phase).
    int framesUntilGone(const std::string& name) {
        for (int i = 1; i <= 200; ++i) {
            step();
            if (std::fabs(y(name)) >= 20.0f) return i;
        }
        return -1;
    }
    eng::AudioSource& music() { return *node("Main Camera").getComponents<eng::AudioSource>()[1]; }
    DataManager& dm() { return *DataManager::Find(rt()); }

    MenuScene* menu_ = nullptr;
};

TEST_F(MenuTest, OptionsThenBackSlideThePanelsFrameByFrame) {
    openMenu();
    menu_->ButtonClick_Options();
    EXPECT_FLOAT_EQ(menu_->velocity(), MenuScene::MaxVelosity);
    // The menu leaves in 50 frames, speeding up from 0.16 a frame.
    EXPECT_EQ(framesUntilGone("MenuPanel"), 50);
    EXPECT_NEAR(y("MenuPanel"), -20.25f, 1e-4f);
    EXPECT_NEAR(menu_->velocity(), 0.65f, 1e-5f);
    // The options panel, resting 0.25 beyond 20 units down, arrives in 55
    // frames, slowing down, and stops 0.1 above its place.
    EXPECT_EQ(framesUntilSlideEnds(), 55);
    EXPECT_NEAR(y("OptionsMenu"), 0.1f, 1e-4f);

    menu_->ButtonClick_Back();
    EXPECT_EQ(framesUntilGone("OptionsMenu"), 50);
    // The menu comes back from 0.25 beyond 20 units down in 54 frames, to
    // its place within 1e-6.
    EXPECT_EQ(framesUntilSlideEnds(), 54);
    EXPECT_NEAR(y("MenuPanel"), 0.0f, 1e-6f);
    EXPECT_GE(y("MenuPanel"), 0.0f);
}

TEST_F(MenuTest, StartSlidesTheMenuAwayThenFadesToTheLevelSelect) {
    openMenu();
    tap("Start_Button");  // the release sends the message
    EXPECT_EQ(menu_->statusButton(), MenuScene::START_GAME_BUTTON);
    EXPECT_EQ(menu_->lastPanelAction(), MenuScene::DEFAULT_STATUS);  // Start is not a panel
    EXPECT_EQ(framesUntilGone("MenuPanel"), 50);
    EXPECT_EQ(rt().findByName("FadeCameraLoadScene"), nullptr);
    step();  // sees the menu gone: the cover and "startFade"
    EXPECT_NE(rt().findByName("FadeCameraLoadScene"), nullptr);
    EXPECT_EQ(framesUntilScene("LevelScene", 30), 20);
}

TEST_F(MenuTest, TheBackKeyClosesAnOpenPanelAndOtherwiseSavesAndQuits) {
    openMenu();
    menu_->ButtonClick_Cloud();
    framesUntilSlideEnds();
    releaseKey(eng::Key::Escape);
    EXPECT_EQ(menu_->statusButton(), MenuScene::BACK_CLOUD_BUTTON);
    framesUntilSlideEnds();

    menu_->ButtonClick_Options();
    step(3);
    releaseKey(eng::Key::Escape);  // also while the panel is still arriving
    EXPECT_EQ(menu_->statusButton(), MenuScene::BACK_BUTTON);
    EXPECT_FALSE(rt().quitRequested());
    framesUntilSlideEnds();

    // Nothing open: save and quit. Music off is stored only now.
    dm().isMusic = false;
    EXPECT_EQ(prefs().getInt("isM", -1), 1);
    releaseKey(eng::Key::Escape);
    EXPECT_TRUE(rt().quitRequested());
    EXPECT_EQ(prefs().getInt("isM", -1), 0);
}

TEST_F(MenuTest, TheBackKeyDuringTheStartSlideQuits) {
    openMenu();
    menu_->ButtonClick_StartGame();
    step(10);
    releaseKey(eng::Key::Escape);
    EXPECT_TRUE(rt().quitRequested());
}

TEST_F(MenuTest, TogglesShowTheirStateAndChangeTheSettingsInMemory) {
    openMenu();
    auto& musicButton = component<SpriteButton>("Music_Button");
    auto& soundButton = component<SpriteButton>("Sound_Button");
    // At set-up the pictures follow the settings (both on by default).
    EXPECT_EQ(musicButton.buttonUpSprite, "music_on_but");
    EXPECT_EQ(musicButton.buttonDownSprite, "music_on_but_press");
    EXPECT_EQ(shownSprite("Music_Button"), "music_on_but");
    EXPECT_EQ(soundButton.buttonUpSprite, "sound_on_but");
    EXPECT_TRUE(music().isPlaying());

    menu_->ButtonClick_Music(node("Music_Button"));
    EXPECT_FALSE(dm().isMusic);
    EXPECT_FALSE(music().isPlaying());  // stopped at once
    EXPECT_EQ(musicButton.buttonDownSprite, "music_off_but_press");
    EXPECT_EQ(musicButton.buttonUpSprite, "music_off_but");
    EXPECT_EQ(musicButton.buttonPressedSprite, "music_off_but");
    EXPECT_EQ(musicButton.buttonUpSpriteId, node("Music_Button").getComponent<eng::Sprite>()->idOf("music_off_but"));
    EXPECT_EQ(prefs().getInt("isM", -1), 1);  // nothing stored yet
    menu_->ButtonClick_Music(node("Music_Button"));
    EXPECT_TRUE(dm().isMusic);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(musicButton.buttonUpSprite, "music_on_but");

    menu_->ButtonClick_Sound(node("Sound_Button"));
    EXPECT_FALSE(dm().isSound);
    EXPECT_EQ(soundButton.buttonUpSprite, "sound_off_but");
    EXPECT_EQ(prefs().getInt("isS", -1), 1);
}

TEST_F(MenuTest, TheSoundToggleIsHeardTurningSoundOffAndSilentTurningItOn) {
    openMenu();
    menu_->ButtonClick_Options();
    framesUntilSlideEnds();
    auto& audio = rt().headless().audio();
    audio.clearPlays();

    tap("Sound_Button");
    EXPECT_FALSE(dm().isSound);
    EXPECT_EQ(audio.playCount("button_click"), 1u);  // decided before the handler ran
    // The pressed picture stays for the 0.3 s wait, then the new up picture.
    EXPECT_EQ(shownSprite("Sound_Button"), "sound_on_but");
    step(20);
    EXPECT_EQ(shownSprite("Sound_Button"), "sound_off_but");

    tap("Sound_Button");
    EXPECT_TRUE(dm().isSound);
    EXPECT_EQ(audio.playCount("button_click"), 1u);  // the release that turns it on is silent
    step(20);
    EXPECT_EQ(shownSprite("Sound_Button"), "sound_on_but");
}

TEST_F(MenuTest, MusicFollowsTheSettingWhenTheMenuOpens) {
    dataManager().isMusic = false;
    openMenu(false);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(shownSprite("Music_Button"), "music_off_but");
}

TEST_F(MenuTest, TheSignInToggleChangesItsPictureAtOnce) {
    openMenu();
    auto& gps = component<SpriteButton>("GPS_Button");
    EXPECT_EQ(shownSprite("GPS_Button"), "btnQualityHD");
    EXPECT_EQ(gps.buttonUpSprite, "btnQualityHD");

    menu_->ButtonClick_GPS();
    EXPECT_FALSE(dm().isGPS);
    EXPECT_EQ(shownSprite("GPS_Button"), "btnQualitySD");
    EXPECT_EQ(gps.buttonDownSprite, "btnQualitySD_press");
    EXPECT_EQ(gps.buttonUpSpriteId, node("GPS_Button").getComponent<eng::Sprite>()->idOf("btnQualitySD"));
    step(3);
    EXPECT_TRUE(dm().isConnected());  // turning it off leaves the player signed in

    menu_->ButtonClick_GPS();
    EXPECT_TRUE(dm().isGPS);
    EXPECT_EQ(shownSprite("GPS_Button"), "btnQualityHD");
}

TEST_F(MenuTest, TheCloudPanelIsThereOnlyForAPlayerSignedInWhenTheMenuOpens) {
    openMenu(true);
    EXPECT_NE(rt().findByName("OptionsCloud"), nullptr);
    EXPECT_NE(rt().findByName("Cloud_Button"), nullptr);
    EXPECT_NE(rt().findByName("GPS_Button"), nullptr);

    startRun();
    openMenu(false);
    EXPECT_EQ(rt().findByName("OptionsCloud"), nullptr);
    EXPECT_EQ(rt().findByName("Cloud_Button"), nullptr);
    EXPECT_NE(rt().findByName("GPS_Button"), nullptr);
    dm().SignIn();  // a sign-in finishing during the visit changes nothing
    step(5);
    EXPECT_TRUE(dm().isConnected());
    EXPECT_EQ(rt().findByName("Cloud_Button"), nullptr);
}

TEST_F(MenuTest, CloudLoadAndSaveRunOnlyWhileSignedIn) {
    openMenu(false);
    dm().isSaveCloudDone = true;
    dm().isLoadCloudDone = true;
    menu_->ButtonClick_CloudSave();
    menu_->ButtonClick_CloudLoad();
    EXPECT_TRUE(dm().isSaveCloudDone);  // untouched: nothing ran
    EXPECT_TRUE(dm().isLoadCloudDone);
    EXPECT_EQ(services().pending(), 0u);

    dm().SignIn();
    step(3);
    menu_->ButtonClick_CloudSave();
    EXPECT_FALSE(dm().isSaveCloudDone);
    ASSERT_TRUE(driver().runUntil([&] { return dm().isSaveCloudDone; }, 20));
    menu_->ButtonClick_CloudLoad();
    EXPECT_FALSE(dm().isLoadCloudDone);
    EXPECT_TRUE(driver().runUntil([&] { return dm().isLoadCloudDone; }, 20));
}

TEST_F(MenuTest, AboutComesInFrontAndGoesBackKeepingItsPlace) {
    openMenu();
    eng::Node& about = *rt().findByTag("About");
    about.setPosition({1.5f, -2.0f, 1.0f});
    menu_->ButtonClick_About();
    EXPECT_EQ(about.position(), (eng::Vec3{1.5f, -2.0f, -1.0f}));
    menu_->ButtonClick_About();
    EXPECT_EQ(about.position(), (eng::Vec3{1.5f, -2.0f, 1.0f}));
    about.setPosition({0.0f, 0.0f, 0.3f});  // anywhere else: in front first
    menu_->ButtonClick_About();
    EXPECT_EQ(about.position().z, -1.0f);

    // In the scene: behind the background a press never reaches it; in front
    // a press on it sends it back.
    about.setPosition({0.0f, 0.0f, 1.0f});
    tap("Ring");  // an empty spot of the menu over the hidden panel
    step(20);
    EXPECT_EQ(about.position().z, 1.0f);
    tap("About_Button");
    EXPECT_EQ(about.position().z, -1.0f);
    step(20);
    tap("AboutPanel");
    EXPECT_EQ(about.position().z, 1.0f);
}

TEST_F(MenuTest, LinksOpenOnlyTheBuildsOwnWebAddresses) {
    openMenu();
    menu_->ButtonClick_WWW();
    menu_->ButtonClick_QX2();
    menu_->ButtonClick_QX3();
    std::vector<std::string> expected;
    for (const std::string& url : {settings::game().webSiteUrl, settings::game().storeLinkQx2, settings::game().storeLinkQx3})
        if (eng::Application::isWebAddress(url)) expected.push_back(url);
    EXPECT_EQ(app().openedUrls(), expected);
}

TEST_F(MenuTest, TheRingTurnsHalfADegreeAFrameAndNeverShowsZero) {
    openMenu();
    const float start = menu_->ringAngle();
    EXPECT_FLOAT_EQ(start, 359.5f);  // the first frame already turned it
    step(9);
    EXPECT_FLOAT_EQ(menu_->ringAngle(), 355.0f);
    EXPECT_NEAR(node("Ring").rotation().eulerZ(), 355.0f, 1e-3f);
    float lowest = 360.0f;
    for (int i = 0; i < 720; ++i) {
        step();
        lowest = std::min(lowest, menu_->ringAngle());
    }
    EXPECT_GT(lowest, 0.0f);
    EXPECT_FLOAT_EQ(menu_->ringAngle(), 355.0f);  // a full turn is 720 frames
}

TEST_F(MenuTest, TheExitButtonSavesAndQuits) {
    openMenu();
    dm().levelDifficultyValue = dm().DifficultyHard;
    tap("Exit_Button");
    EXPECT_TRUE(rt().quitRequested());
    EXPECT_FLOAT_EQ(prefs().getFloat("lDV"), 0.9f);
}

}  // namespace
}  // namespace scenetest
