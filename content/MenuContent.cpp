#include "content/FadeCovers.h"
#include "content/FlowScenes.h"
#include "content/MenuArt.h"
#include "content/MenuLinks.h"
#include "content/PlayerDataTemplate.h"
#include "platform/physics.h"
#include "scenes/MenuScene.h"

namespace content {

namespace {

// The options and cloud panels rest this far below their shown place; a
// slide brings them to 0.1 above it.
constexpr float kPanelRestY = -20.25f;

eng::SpriteCollectionRef menuPictures() {
    static const auto pictures = art::collection(
        "menu",
        {"start_but", "start_but_press", "options_but", "options_but_press", "cloud_but", "cloud_but_press",
         "exit_but", "exit_but_press", "about_but", "about_but_press", "web_site_but", "web_site_but_press",
         "more_games_but", "more_games_but_press", "more_games_2_but", "more_games_2_but_press", "back_but", "back_but_press", "cloud_load_but",
         "cloud_load_but_press", "cloud_save_but", "cloud_save_but_press", "music_on_but", "music_on_but_press",
         "music_off_but", "music_off_but_press", "sound_on_but", "sound_on_but_press", "sound_off_but",
         "sound_off_but_press", "btnQualityHD", "btnQualityHD_press", "btnQualitySD", "btnQualitySD_press"},
        {4.0f, 2.0f});
    return pictures;
}

}  // namespace

void buildMenuScene(eng::Runtime& rt) {
    static const eng::AudioClipRef music = eng::makeClip("menu_music", 95.0f);
    art::mainCamera(rt, music);
    const auto pictures = menuPictures();

    // The background takes every press that no button takes, so the about
    // panel waiting behind it is never pressed by accident.
    const auto bgPictures = art::collection("menu_bg", {"menu_bg"}, art::kBackgroundSize);
    art::background(rt, bgPictures, "menu_bg").node().addComponent<eng::BoxCollider>(eng::Vec3{80.0f, 60.0f, 0.0f});

    const auto ringPictures = art::collection("ring", {"ring", "plate_ring"}, {4.0f, 4.0f});
    art::sprite(rt, "PlateRing", nullptr, ringPictures, "plate_ring", {-10.0f, 6.5f, 0.3f});
    art::sprite(rt, "Ring", nullptr, ringPictures, "ring", {-10.0f, 6.5f, 0.2f});

    // The menu panel carries the controller; its buttons slide with it.
    eng::Node& panel = rt.createNode("MenuPanel");
    auto& menu = panel.addComponent<MenuScene>();
    menu.FadeCameraPrefab = sceneChangeCoverTemplate();
    menu.DataManagerPrefab = playerDataTemplate();
    const float z = art::kButtonZ;
    art::button(rt, "Start_Button", &panel, pictures, "start_but", {0, 4, z}, &panel, "ButtonClick_StartGame");
    art::button(rt, "Options_Button", &panel, pictures, "options_but", {0, 1, z}, &panel, "ButtonClick_Options");
    auto& cloud = art::button(rt, "Cloud_Button", &panel, pictures, "cloud_but", {0, -2, z}, &panel, "ButtonClick_Cloud");
    art::button(rt, "Exit_Button", &panel, pictures, "exit_but", {0, -5, z}, &panel, "ButtonClick_ExitGame");
    // About, and the links this build has addresses for.
    addMenuLinkRow(rt, panel, pictures, buildLinkAddresses(), -8.0f);
    menu.ButtonCloud = cloud.node();

    // The options panel: the three toggles (their pictures follow the
    // settings) and the way back.
    eng::Node& options = rt.createNode("OptionsMenu");
    options.setLocalPosition({0.0f, kPanelRestY, 0.0f});
    auto& musicToggle = art::button(rt, "Music_Button", &options, pictures, "music_on_but", {-6, 2, z}, &panel, "");
    musicToggle.messageNameEx = "ButtonClick_Music";
    auto& soundToggle = art::button(rt, "Sound_Button", &options, pictures, "sound_on_but", {0, 2, z}, &panel, "");
    soundToggle.messageNameEx = "ButtonClick_Sound";
    auto& gps = art::button(rt, "GPS_Button", &options, pictures, "btnQualityHD", {6, 2, z}, &panel, "ButtonClick_GPS");
    menu.btnGPS = gps;
    menu.spriteGPS = gps.node().getComponent<eng::Sprite>();
    menu.GPSObject = gps.node();
    art::button(rt, "OptionsBack_Button", &options, pictures, "back_but", {0, -4, z}, &panel, "ButtonClick_Back");

    // The cloud panel, shown only to a signed-in player.
    eng::Node& cloudPanel = rt.createNode("OptionsCloud");
    cloudPanel.setLocalPosition({0.0f, kPanelRestY, 0.0f});
    art::button(rt, "CloudLoad_Button", &cloudPanel, pictures, "cloud_load_but", {-4, 1, z}, &panel,
                "ButtonClick_CloudLoad");
    art::button(rt, "CloudSave_Button", &cloudPanel, pictures, "cloud_save_but", {4, 1, z}, &panel,
                "ButtonClick_CloudSave");
    art::button(rt, "CloudBack_Button", &cloudPanel, pictures, "back_but", {0, -4, z}, &panel,
                "ButtonClick_Cloud_Back");

    // The about panel waits behind the background (z 1) and comes in front
    // of everything (z -1); a press anywhere on it sends it back.
    const auto aboutPictures = art::collection("about", {"about_panel"}, {20.0f, 14.0f});
    auto& about = art::button(rt, "AboutPanel", nullptr, aboutPictures, "about_panel", {0, 0, 1}, &panel,
                              "ButtonClick_About");
    about.node().setTag("About");

    rt.instantiate(fadeInCoverTemplate(), eng::Vec3{});
}

}  // namespace content
