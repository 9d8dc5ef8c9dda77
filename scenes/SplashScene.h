#pragma once
// The first scene of a run: it finds or creates the player data, shows the
// splash picture and, after 4 seconds of game time, fades to the main menu.

#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/runtime.h"

class DataManager;

class SplashScene : public eng::Component {
public:
    static constexpr float kSplashSeconds = 4.0f;

    eng::Template FadeCameraPrefab;   // the scene-change cover
    eng::Template DataManagerPrefab;  // the player-data object

    // Screen never sleeps; 60 frames a second.
    void onCreate() override;
    // Player data (or quit), landscape only, the splash picture, then NextScene.
    void onStart() override;
    // Waits the splash time, then fades to "MenuScene".
    eng::Routine NextScene();

    DataManager* playerData() const { return dataManager.get(); }

private:
    eng::Ref<DataManager> dataManager;
};
