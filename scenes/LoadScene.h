#pragma once
// The loading screen "LoadScene", between the level select (or the
// interstitial advert) and the battle. It shows a tip for the level to come,
// records the event "LoadScene", loads "GameScene Level N" in the
// background and meanwhile climbs a label "Loading ... N %" in 11 to 16
// equal steps, at most one per frame, over at least MinimumTimeLeftLoading
// seconds of real time; it stops below 100 % until the background load is
// nearly done, and at 100 % lets the battle scene take over.
//
// Everything here runs on real time, so whatever time scale the battle left
// behind (0 when left from its settings panel) the screen moves on.

#include <string>
#include <string_view>

#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class DataManager;

class LoadScene : public eng::Component {
public:
    // Real seconds before the background load begins.
    static constexpr float kLoadDelaySeconds = 0.3f;
    // The background load reports this progress until it may activate.
    static constexpr float kLoadReadyProgress = 0.9f;

    eng::Template FadeCameraPrefab;    // a fade-in cover, made when loading begins
    eng::Template DataManagerPrefab;   // the player-data object
    float MinimumTimeLeftLoading = 3;  // least real seconds for the climb to 100 %

    // The tip shown for a level: levels 1 to 10 have one, any other a blank.
    static std::string_view Tip(int level);
    // The label for a shown progress of 0 to 1: the percent truncated toward
    // zero, computed in single precision.
    static std::string ProgressLabel(float shown);

    void onCreate() override;
    void onStart() override;
    eng::Routine LoadGameScene();

    int stepCount() const { return rndStepPercent; }
    const std::string& sceneToLoad() const { return CurrentLevelName; }

private:
    eng::Ref<DataManager> dataManager;
    eng::Ref<eng::TextMesh> labelProgress;
    eng::Ref<eng::TextMesh> labelInfo;
    eng::Ref<eng::Sprite> bg;
    int rndStepPercent = 11;  // progress steps, 0 % and 100 % included
    std::string CurrentLevelName = "GameScene Level 1";
};
