/*
 * Shows the loading screen while the battle scene for the selected level loads in the background.
 * onStart chooses the scene name, the tip and a random number of label steps, then starts
 * LoadGameScene, which reads them from the members. The routine moves the label by real time,
 * holds it short of the end while the load is not ready, and lets the new scene take over only
 * after the label has reached 100 %.
 */
#include "scenes/LoadScene.h"

#include <cmath>
#include <vector>

#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/random.h"
#include "playerdata/DataManager.h"
#include "playerdata/LevelEventProperties.h"
#include "scenes/SceneFlow.h"
#include "scenes/SceneNames.h"

namespace {

// The upper limit is exclusive, so a run has 11 to 16 steps. There must be at least 2, since
// LoadGameScene divides by the count less one.
constexpr int kFewestSteps = 11;
constexpr int kMostStepsExclusive = 17;

eng::TextMesh* textMeshOf(eng::Runtime& rt, std::string_view name) {
    eng::Node* n = rt.findByName(name);
    return n ? n->getComponent<eng::TextMesh>() : nullptr;
}

}  // namespace

// Levels 1 to 10 have a tip and others get a single space. The view points at string literals, so
// it stays valid after the call.
std::string_view LoadScene::Tip(int level) {
    switch (level) {
    case 1:
        return "Upgrade your turrets to improve their power and firing radius.\nEvery turret has 3 firing modes:\n"
               "attack nearest, strongest or weakest targets.";
    case 2:
        return "Air raids are introduced in this level. Remember that\nonly the rocket launcher is effective against "
               "the air targets.\nTry the new Liquid Nitrogen turret to slow down the enemies.";
    case 3:
        return "Try the new Lightning bolt turret to harm several\nenemies at once. This turret has a high shooting rate.";
    case 4:
        return "Use the new Flamethrower to damage all enemies in\nthe stream of fire. The enemies will continue to\n"
               "lose health as long as they are burning.";
    case 5:
        return "The shell of the Mortar has a large blast radius on impact,\nwhich compensates for its low rate of fire.";
    case 6:
        return "If you slow down the enemy within the fire range\nof the Mortar, its effectiveness will improve greatly.";
    case 7:
        return "Avoid putting the Flamethrower near the Liquid Nitrogen.\nThe Nitrogen will put out fires and\n"
               "the Flamethrower will unfreeze the enemy.";
    case 8:
        return "Try changing your tactics against stronger opponents.";
    case 9:
        return "Remember to upgrade your Flamethrower.";
    case 10:
        return "All levels with all turrent types\nwill be unlocked after this mission.";
    default:
        return " ";
    }
}

// The percentage is cut, not rounded: 1/11 of the way reads "Loading ... 9 %".
std::string LoadScene::ProgressLabel(float shown) {
    const float percent = shown * 100.0f;  // single precision: 0.7f reads 70, not 69
    return "Loading ... " + std::to_string(static_cast<int>(percent)) + " %";
}

void LoadScene::onCreate() {
    runtime().service<eng::Application>().setSleepTimeout(eng::SleepTimeout::NeverSleep);
}

void LoadScene::onStart() {
    rndStepPercent = runtime().service<eng::Random>().rangeInt(kFewestSteps, kMostStepsExclusive);
    labelProgress = textMeshOf(runtime(), "labelProgress");
    labelInfo = textMeshOf(runtime(), "labelInfo");

    dataManager = DataManager::FindOrCreate(runtime(), DataManagerPrefab);
    if (!dataManager) {
        DataManager::ReportNotCreated(runtime());
        return;  // without a selected level there is nothing to load
    }
    DataManager& dm = *dataManager;

    auto& analytics = runtime().service<eng::Analytics>();
    eng::AnalyticsProperties props = playerdata::LevelEventProperties(dm);
    if (analytics.exists()) analytics.logEvent("LoadScene", props);

    CurrentLevelName = scenes::battleSceneName(dm.currentlevel);
    bg = scenes::FitBackground(runtime());
    if (eng::TextMesh* info = labelInfo.get()) {
        info->setText(std::string(Tip(dm.currentlevel)));
        info->commit();
    }

    // A scene value that would divide by zero or never let the label
    // climb is content gone wrong; the screen still has to move on.
    if (!(MinimumTimeLeftLoading > 0.1f) || !std::isfinite(MinimumTimeLeftLoading)) {
        log().warning("Loading screen: a minimum loading time of " + std::to_string(MinimumTimeLeftLoading) +
                      " s cannot be used; 3 s it is");
        // LoadGameScene divides by this time and pulls its clock back to 0.1 s below it, so the
        // value must be above 0.1. The negated comparison above catches NaN too.
        MinimumTimeLeftLoading = 3.0f;
    }
    // Started last, because the routine reads the step count, the scene name and the minimum time
    // set above.
    startRoutine(LoadGameScene());
}

eng::Routine LoadScene::LoadGameScene() {
    if (FadeCameraPrefab) runtime().instantiate(FadeCameraPrefab, eng::Vec3{0.0f, 0.0f, 0.0f});
    co_await eng::WaitRealSeconds{kLoadDelaySeconds};

    std::shared_ptr<eng::SceneLoad> load = runtime().loadSceneInBackground(CurrentLevelName);
    // When the level's own scene cannot be loaded, the battle scene of level 1 is tried in its
    // place.
    if (!load) {
        CurrentLevelName = scenes::battleSceneName(1);
        load = runtime().loadSceneInBackground(CurrentLevelName);
    }
    if (!load) {
        // Logged, never thrown: the game stays on this screen rather than end.
        log().error("loadSceneInBackground(GameScene Level 1) Error");
        co_return;
    }
    // Keeps a quick load from replacing this screen before the label has finished.
    load->setAllowActivation(false);

    const int n = rndStepPercent;
    std::vector<float> steps(static_cast<std::size_t>(n));
    // Spreads the steps evenly from 0 to 1; with 11 steps they are 0, 0.1, 0.2 and so on. The last
    // is n - 1 over n - 1, exactly 1, which the end test below relies on.
    for (int i = 0; i < n; ++i) steps[static_cast<std::size_t>(i)] = static_cast<float>(i) / static_cast<float>(n - 1);
    std::size_t index = 0;
    float shown = 0.0f;
    float t = 0.0f;

    for (;;) {
        t += time().unscaledDeltaTime();
        // While the load is not ready the clock is set back, with a minimum of 3 s to 2.9 s. That
        // is about 0.97 of the way, so a label of 11 steps waits at 90 %.
        if (load->progress() < kLoadReadyProgress && t > MinimumTimeLeftLoading) t = MinimumTimeLeftLoading - 0.1f;
        // The label climbs at most one step per frame, even after a long frame. The index stops at
        // the last step and so stays in range.
        if (steps[index] <= t / MinimumTimeLeftLoading) {
            shown = steps[index];
            if (index < steps.size() - 1) ++index;
        }
        if (eng::TextMesh* label = labelProgress.get()) {
            label->setText(ProgressLabel(shown));
            label->commit();
        }
        if (shown == 1.0f) {
            load->setAllowActivation(true);
            co_return;
        }
        co_await eng::WaitNextFrame{};
    }
}
