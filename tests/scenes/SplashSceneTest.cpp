// The first scene: player data, screen settings, and the fade to the menu
// after four seconds of game time.

#include "SceneFixture.h"
#include "content/FlowScenes.h"
#include "scenes/SplashScene.h"

namespace scenetest {
namespace {

using SplashTest = SceneTest;

TEST_F(SplashTest, MakesThePlayerDataAndSetsTheScreenUpBeforeItsFirstFrame) {
    load(content::kSplashScene);
    EXPECT_EQ(app().sleepTimeout(), eng::SleepTimeout::NeverSleep);  // at creation
    EXPECT_EQ(app().targetFrameRate(), 60);
    EXPECT_EQ(DataManager::Find(rt()), nullptr);
    step();
    ASSERT_NE(DataManager::Find(rt()), nullptr);
    EXPECT_EQ(component<SplashScene>("SplashScene").playerData(), DataManager::Find(rt()));
    EXPECT_EQ(app().orientation(), eng::ScreenOrientation::AutoRotation);
    EXPECT_TRUE(app().autorotateToLandscapeLeft);
    EXPECT_TRUE(app().autorotateToLandscapeRight);
    EXPECT_FALSE(app().autorotateToPortrait);
    EXPECT_FALSE(app().autorotateToPortraitUpsideDown);
    EXPECT_EQ(shownSprite("BG"), "Main-hd");
}

TEST_F(SplashTest, FadesToTheMenuFourSecondsOfGameTimeAfterItBegins) {
    load(content::kSplashScene);
    step();
    const std::int64_t startMicros = rt().time().scaledMicros();  // the splash's first frame
    std::int64_t coverFrame = -1;
    for (int i = 0; i < 400 && coverFrame < 0; ++i) {
        step();
        if (rt().findByName("FadeCameraLoadScene")) coverFrame = frame();
    }
    ASSERT_GT(coverFrame, 0);
    // The cover came in the first frame that reached 4 s of game time.
    EXPECT_GE(rt().time().scaledMicros() - startMicros, 4000000);
    EXPECT_LT(rt().time().scaledMicros() - startMicros - driver().frameMicros(), 4000000);
    EXPECT_EQ(scene(), content::kSplashScene);
    // Then the fade's 21 frames, and the main menu.
    EXPECT_EQ(framesUntilScene("MenuScene", 30), 20);
    EXPECT_EQ(DataManager::Find(rt())->node().keptAcrossLoads(), true);
    EXPECT_EQ(rt().findAllByTag("DataManager").size(), 1u);
}

TEST_F(SplashTest, UsesPlayerDataThatAlreadyExistsAndWaitsLongerAtHalfSpeed) {
    DataManager& dm = dataManager();
    rt().time().setTimeScale(0.5f);
    load(content::kSplashScene);
    step();
    EXPECT_EQ(rt().findAllByTag("DataManager").size(), 1u);
    EXPECT_EQ(component<SplashScene>("SplashScene").playerData(), &dm);
    // Game time: at half speed four seconds take eight of real time.
    step(6 * 60);
    EXPECT_EQ(rt().findByName("FadeCameraLoadScene"), nullptr);
    step(2 * 60 + 2);
    EXPECT_NE(rt().findByName("FadeCameraLoadScene"), nullptr);
}

TEST_F(SplashTest, QuitsWhenThePlayerDataCannotBeMade) {
    rt().registerScene("BrokenSplash", [](eng::Runtime& r) {
        r.createNode("SplashScene").addComponent<SplashScene>();  // no templates set
    });
    load("BrokenSplash");
    step();
    EXPECT_TRUE(rt().quitRequested());
    EXPECT_TRUE(rt().log().contains("ERROR: Dont create DataManager Object!"));
    step(300);
    EXPECT_EQ(rt().findByName("FadeCameraLoadScene"), nullptr);
}

}  // namespace
}  // namespace scenetest
