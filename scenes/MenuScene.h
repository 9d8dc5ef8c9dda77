#pragma once
// The main menu "MenuScene". The controller sits on the menu panel; the
// options panel "OptionsMenu" and the cloud panel "OptionsCloud" wait below
// the view. A panel action slides the menu panel down and the chosen panel
// up (or back), speeding up on the way out and slowing on the way in, by a
// fixed amount per rendered frame. Start slides the menu away and fades to
// the level select. The options panel holds the music, sound and sign-in
// toggles; the cloud panel (only while signed in when the menu opens) loads
// and saves the cloud copy of the player data. The back key closes an open
// panel, and otherwise saves and quits.

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class DataManager;
class SpriteButton;

class MenuScene : public eng::Component {
public:
    // Slide speed at the start of every panel action, in units per frame.
    static constexpr float MaxVelosity = 0.15f;
    // How far the leaving panel goes before the other one arrives.
    static constexpr float kSlideDistance = 20.0f;

    // Values of StatusButton: the running slide.
    static constexpr int DEFAULT_STATUS = 0;
    static constexpr int START_GAME_BUTTON = 1;  // menu leaves, then the fade to the level select
    static constexpr int OPTIONS_BUTTON = 2;     // menu leaves, then the options panel arrives
    static constexpr int BACK_BUTTON = 3;        // options panel leaves, then the menu arrives
    static constexpr int CLOUD_BUTTON = 4;       // menu leaves, then the cloud panel arrives
    static constexpr int BACK_CLOUD_BUTTON = 5;  // cloud panel leaves, then the menu arrives

    eng::Template FadeCameraPrefab;   // the scene-change cover
    eng::Template DataManagerPrefab;  // the player-data object
    eng::Ref<SpriteButton> btnGPS;    // the sign-in toggle's button
    eng::Ref<eng::Sprite> spriteGPS;  // and its sprite
    eng::NodeRef GPSObject;           // and its object
    eng::NodeRef ButtonCloud;         // the button that opens the cloud panel

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // Panel actions: each replaces the running slide at once.
    void ButtonClick_StartGame();
    void ButtonClick_Options();
    void ButtonClick_Back();
    void ButtonClick_Cloud();
    void ButtonClick_Cloud_Back();
    // Toggles; the music and sound ones get their own button's object.
    void ButtonClick_Music(eng::NodeRef spriteObject);
    void ButtonClick_Sound(eng::NodeRef spriteObject);
    void ButtonClick_GPS();
    void ButtonClick_CloudLoad();
    void ButtonClick_CloudSave();
    // Brings the panel tagged "About" in front of the menu, or back behind it.
    void ButtonClick_About();
    // The game's web site and the store pages of the studio's other games,
    // all addresses from the build's settings.
    void ButtonClick_WWW();
    void ButtonClick_QX2();
    void ButtonClick_QX3();
    // Saves the player data and quits.
    void ButtonClick_ExitGame();

    ENG_MESSAGES(ENG_ON(MenuScene, ButtonClick_StartGame), ENG_ON(MenuScene, ButtonClick_Options),
                 ENG_ON(MenuScene, ButtonClick_Back), ENG_ON(MenuScene, ButtonClick_Cloud),
                 ENG_ON(MenuScene, ButtonClick_Cloud_Back), ENG_ON(MenuScene, ButtonClick_Music),
                 ENG_ON(MenuScene, ButtonClick_Sound), ENG_ON(MenuScene, ButtonClick_GPS),
                 ENG_ON(MenuScene, ButtonClick_CloudLoad), ENG_ON(MenuScene, ButtonClick_CloudSave),
                 ENG_ON(MenuScene, ButtonClick_About), ENG_ON(MenuScene, ButtonClick_WWW),
                 ENG_ON(MenuScene, ButtonClick_QX2), ENG_ON(MenuScene, ButtonClick_QX3),
                 ENG_ON(MenuScene, ButtonClick_ExitGame))

    // What tests and tools read.
    int statusButton() const { return StatusButton; }
    int lastPanelAction() const { return currStatusButton; }
    float ringAngle() const { return angleI; }
    float velocity() const { return Velosity; }

private:
    void panelAction(int status, bool remember);
    void slide();
    // Moves `n` by d along its own y axis.
    static void moveY(eng::Node& n, float d);
    eng::AudioSource* music() const;
    void openAddress(const std::string& url, const char* what);

    eng::Ref<DataManager> dataManager;
    eng::NodeRef myTransform;  // the menu panel
    eng::Ref<eng::Sprite> spriteRing;
    eng::NodeRef optionsMenu;
    eng::NodeRef optionsCloud;
    int StatusButton = DEFAULT_STATUS;
    int currStatusButton = DEFAULT_STATUS;
    float angleI = 360.0f;
    float Velosity = 0.5f;
    float Acceleration = 0.01f;
    eng::Ref<eng::Sprite> bg;
    std::vector<eng::Ref<eng::AudioSource>> audioSourceArray;  // the main camera's; [1] is the music
};
