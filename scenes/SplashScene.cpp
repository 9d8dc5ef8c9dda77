/*
 * Gets the player data, limits the screen to landscape and passes on to the menu after a wait.
 * onStart begins NextScene only once the data exists; otherwise it quits the run.
 */
#include "scenes/SplashScene.h"

#include "platform/application.h"
#include "platform/sprites.h"
#include "playerdata/DataManager.h"
#include "scenes/SceneFlow.h"
#include "scenes/SceneNames.h"

void SplashScene::onCreate() {
    auto& app = runtime().service<eng::Application>();
    app.setSleepTimeout(eng::SleepTimeout::NeverSleep);
    app.setTargetFrameRate(60);
}

void SplashScene::onStart() {
    dataManager = DataManager::FindOrCreate(runtime(), DataManagerPrefab);
    if (!dataManager) {
        // Nothing can run without the player's data.
        log().error(std::string(DataManager::kNotCreatedError));
        runtime().service<eng::Application>().quit();
        return;
    }

    auto& app = runtime().service<eng::Application>();
    // Automatic turning is limited by the four flags below to the two landscape positions.
    app.setOrientation(eng::ScreenOrientation::AutoRotation);
    app.autorotateToLandscapeLeft = true;
    app.autorotateToLandscapeRight = true;
    app.autorotateToPortrait = false;
    app.autorotateToPortraitUpsideDown = false;

    if (eng::Node* bg = runtime().findByName("BG"))
        if (auto* sprite = bg->getComponent<eng::Sprite>()) sprite->setSprite("Main-hd");

    // A routine, so onStart returns while the wait runs.
    startRoutine(NextScene());
}

eng::Routine SplashScene::NextScene() {
    co_await eng::WaitSeconds{kSplashSeconds};
    scenes::StartFade(runtime(), FadeCameraPrefab, scenes::kMenuScene);
}
