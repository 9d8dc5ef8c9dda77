#pragma once
// The level select "LevelScene". The controller sits on the level list, the
// row of 21 level icons (18 units apart along the list's x axis) that the
// player drags sideways with a finger or the mouse. Released, the list
// glides, then settles and snaps so that one icon rests at the centre: that
// icon's level is the selected level. Each icon shows whether its level is
// open or locked, with three award objects under it (health left and best
// score per difficulty). Three buttons choose the difficulty; Continue
// (enabled only when a saved battle exists for the selected level and
// difficulty) and Play start the level; two buttons open the game services'
// screens; the exit button and the back key return to the main menu.
//
// Speeds are per rendered frame. A touch drag is measured against the real
// frame time, so the list follows the finger whatever time scale the battle
// left behind.

#include <array>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class DataManager;
class SpriteButton;

class LevelScene : public eng::Component {
public:
    static constexpr int MAX_COUNT_LEVELS = 21;
    static constexpr float kIconSpacing = 18.0f;
    static constexpr float kRightBound = 9.0f;  // the list's x stays below it while dragged

    eng::Template FadeCameraPrefab;   // the scene-change cover
    float speedTouche = 0.055f;       // drag factor of a touch
    float speedMouse = 0.8f;          // drag factor of the mouse
    eng::Template DataManagerPrefab;  // the player-data object
    float Acceleration = 0.0001f;     // decay of the glide speed per frame
    eng::Vec3 newPos{};               // the list's speed: x is its move per frame
    std::array<eng::NodeRef, MAX_COUNT_LEVELS> arrIconObject;  // "Level01_Button" ... "Level21_Button"
    int iObject = -1;                 // the centred icon, -1 while a press is held
    std::array<eng::Vec3, MAX_COUNT_LEVELS> truePosList{};     // icons' offsets from the list's parent
    eng::Ref<SpriteButton> ContinueButton;
    eng::Ref<eng::Sprite> ContinueButtonSprite;
    eng::NodeRef Achievements_Button;
    eng::NodeRef LeaderBoard_Button;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void ButtonClick_Easy();
    void ButtonClick_Medium();
    void ButtonClick_Hard();
    // Drops the saved battle of the selected level and difficulty, then starts it fresh.
    void ButtonClick_PlayGame();
    // Starts the selected level from its saved battle.
    void ButtonClick_ContinueGame();
    void ButtonClick_Leaderboards();
    void ButtonClick_Achievements();
    void ButtonClick_ExitGame();

    ENG_MESSAGES(ENG_ON(LevelScene, ButtonClick_Easy), ENG_ON(LevelScene, ButtonClick_Medium),
                 ENG_ON(LevelScene, ButtonClick_Hard), ENG_ON(LevelScene, ButtonClick_PlayGame),
                 ENG_ON(LevelScene, ButtonClick_ContinueGame), ENG_ON(LevelScene, ButtonClick_Leaderboards),
                 ENG_ON(LevelScene, ButtonClick_Achievements), ENG_ON(LevelScene, ButtonClick_ExitGame))

    // Shows Continue enabled (and active) or disabled.
    void setPlayButton(bool isContinute);
    // Saves, stops the music and fades to the interstitial advert (when the
    // advertising client is supported and started) or the loading screen;
    // from then on the list and the difficulty hold until the scene changes.
    // A locked level starts nothing.
    void StartGame();
    // The icon nearest the list's parent, or -1; an icon 370 or more away never counts.
    int GetNumberObjectCenterIcon();
    // The touch's movement since its last report, scaled by the frame time
    // over the touch's own time since it last changed (1 when that is not a
    // number). `frameSeconds` is the real frame time.
    static eng::Vec2 FixTouchDelta(const eng::Touch& aT, float frameSeconds);

    bool moving() const { return isMoved; }

private:
    void chooseDifficulty(float value, const char* easy, const char* medium, const char* hard);
    void showAwards(int index);
    // Moves the list by d along its own x axis.
    void moveList(float d);
    void pressFrame();
    void releasedFrame();
    bool pressReachesIcon();
    // The selected level's array index, always 0 to 20.
    std::size_t selectedIndex() const;

    eng::Ref<DataManager> dataManager;
    eng::NodeRef myTransform;  // the level list
    float Velosity = 0.5f;     // least speed after a release, and the settling speed
    bool isMoved = false;
    eng::Ref<eng::Sprite> buttonSpriteEasy, buttonSpriteMedium, buttonSpriteHard;
    eng::Ref<eng::Sprite> bg;
    std::array<eng::Ref<eng::Sprite>, MAX_COUNT_LEVELS> levelsIconSprite;
    std::array<eng::NodeRef, MAX_COUNT_LEVELS> levelsAwardEasy, levelsAwardMedium, levelsAwardHard;
    std::vector<eng::Ref<eng::AudioSource>> audioSourceArray;
    float minX_VALUE = 370.0f;  // the list's left bound is -minX_VALUE
    bool isClickIcon = false;
    eng::Vec3 startLevelList{};
    bool levelStarted = false;  // Play or Continue has handed the scene change over
};
