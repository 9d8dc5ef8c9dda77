// The interstitial-advert scene: one advert with its retries, the advert's
// result event, a time limit on every wait, then the loading screen.

#include "content/GameContent.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "playerdata/VornAdsShow.h"
#include "tests/playerdata/PlayerDataFixture.h"

namespace {

using Status = VornAdsShow::Status;
using Requests = std::vector<std::string>;

// Drives the scene through real frames against the scripted advertising client. A test queues
// answers with scriptLoad and scriptShow before open(), steps until the loading screen arrives,
// then compares the client's request log and the analytics log with what it expects. The queued
// answers are used up in order, one for each request, and a request with none queued succeeds.
class AdvertSceneTest : public PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        content::registerGameContent(rt());
        // The loading screen as a marker: the test only needs to see it arrive.
        rt().registerScene("LoadScene", [](eng::Runtime& r) { r.createNode("LoadScreenMarker"); });
        ads().setSupported(true);
        ads().initialize("1234567", false, {});
        driver().run(2);
        // Makes the player data that the tests below look up with DataManager::Find and use
        // without a null check.
        dataManager();
    }
    eng::Ads& ads() { return rt().service<eng::Ads>(); }
    // The request count is taken after the scene has loaded, so requests() shows what this opening
    // alone asked for, even when one test opens the scene several times. A request made during the
    // load itself would be missed; the first one is expected in a later frame.
    void open() {
        rt().loadSceneNow("VornAdsShow");
        requestsBefore_ = ads().requests().size();
    }
    VornAdsShow& controller() { return *rt().findByName("VornAdsShow")->getComponent<VornAdsShow>(); }
    Requests requests() const {
        const auto& all = rt_->service<eng::Ads>().requests();
        return Requests(all.begin() + static_cast<std::ptrdiff_t>(requestsBefore_), all.end());
    }
    // Frames until the loading screen is active, or -1.
    int framesUntilLoadScreen(int max) {
        // Counting starts at 1, so a result above 0 means the screen arrived. The limit turns a
        // scene that hangs into a failed test instead of an endless loop.
        for (int i = 1; i <= max; ++i) {
            driver().step();
            if (rt().activeSceneName() == "LoadScene") return i;
        }
        return -1;
    }
    // Reads the log file back from disk. It keeps growing during a test, so a caller that opens
    // the scene more than once must compare with an earlier count.
    std::vector<eng::AnalyticsRecord> records(const std::string& type, const std::string& name) {
        std::vector<eng::AnalyticsRecord> out;
        for (auto& r : eng::readAnalyticsLog(dir_ / eng::Analytics::kFileName))
            if (r.type == type && r.name == name) out.push_back(r);
        return out;
    }

    std::size_t requestsBefore_ = 0;
};

constexpr const char* kLoad = "load Android_Interstitial";
constexpr const char* kShow = "show Android_Interstitial";

TEST_F(AdvertSceneTest, OneAdvertLoadedAndShownIsRecordedThenTheLoadingScreenFollowsDirectly) {
    struct Case {
        eng::AdsShowCompletion completion;
        const char* state;
        const char* counter;
    };
    for (const Case c : {Case{eng::AdsShowCompletion::Completed, "COMPLETED", "Total_Non_Rewarded_Ads_Count_Completed"},
                         Case{eng::AdsShowCompletion::Skipped, "SKIPPED", "Total_Non_Rewarded_Ads_Count_Skipped"},
                         Case{eng::AdsShowCompletion::Unknown, "UNKNOWN", "Total_Non_Rewarded_Ads_Count_ERROR"}}) {
        SCOPED_TRACE(c.state);
        DataManager& dm = *DataManager::Find(rt());
        dm.currentlevel = 4;
        dm.levelDifficultyValue = dm.DifficultyHard;
        const std::size_t eventsBefore = records("event", "VornAdsScene").size();
        // The second argument is a delay in frames: the show ends 3 frames after it is asked for.
        ads().scriptShow(eng::AdsOutcome::shown(c.completion, 3));
        open();
        ASSERT_GT(framesUntilLoadScreen(100), 0);
        EXPECT_EQ(requests(), (Requests{kLoad, kShow}));
        EXPECT_EQ(rt().findByName("FadeCameraLoadScene"), nullptr);  // no fade
        const auto ev = records("event", "VornAdsScene");
        ASSERT_EQ(ev.size(), eventsBefore + 1);
        // Attempt counters are reported one above the stored value, so with nothing stored each
        // reads 1.
        const eng::AnalyticsProperties expected = {
            {"Level_number", 4},
            {"Difficulty", std::string("Hard")},
            {"Vorn_Version", rt().service<eng::Application>().engineVersion()},
            {"Application_Version", rt().service<eng::Application>().version()},
            {"attempts_gameover", 1},
            {"attempts_startgame", 1},
            {"attempts_restartgame", 1},
            {"attempts_exitgame", 1},
            {"attempts_gamevictory", 1},
            {"AdsType", std::string("Non-Rewarded")},
            {"CompletionState", std::string(c.state)},
        };
        EXPECT_EQ(ev.back().properties, expected);
        // Each case has a counter name of its own, so one record is right although the log still
        // holds the earlier cases.
        EXPECT_EQ(records("user_property_add", c.counter).size(), 1u);
    }
}

// The first round allows two loads before its show; the round after a failed show has just one,
// which gives three loads and two shows. A third failure is queued so that the last show has no
// advert either.
TEST_F(AdvertSceneTest, TwoFailedLoadsStillAskForTheShowAndAFailedShowGetsOneMoreTry) {
    ads().scriptLoad(eng::AdsOutcome::fail());
    ads().scriptLoad(eng::AdsOutcome::fail());
    ads().scriptLoad(eng::AdsOutcome::fail());
    open();
    ASSERT_GT(framesUntilLoadScreen(100), 0);
    // The shows fail as nothing is loaded; no result is recorded.
    EXPECT_EQ(requests(), (Requests{kLoad, kLoad, kShow, kLoad, kShow}));
    EXPECT_TRUE(records("event", "VornAdsScene").empty());
}

TEST_F(AdvertSceneTest, AFailedShowIsFollowedByAFreshLoadAndASecondShow) {
    // Only the first show is scripted to fail; the second load and show take the default success,
    // which is why one event is recorded.
    ads().scriptShow(eng::AdsOutcome::fail());
    open();
    ASSERT_GT(framesUntilLoadScreen(100), 0);
    EXPECT_EQ(requests(), (Requests{kLoad, kShow, kLoad, kShow}));
    EXPECT_EQ(records("event", "VornAdsScene").size(), 1u);  // for the second show only
}

TEST_F(AdvertSceneTest, TheTimeScaleIsOneFromTheFirstFrameWhateverCameBefore) {
    rt().time().setTimeScale(0.0f);
    open();
    driver().step();
    EXPECT_EQ(rt().time().timeScale(), 1.0f);
    EXPECT_EQ(controller()._adUnitId, "Android_Interstitial");
}

TEST_F(AdvertSceneTest, OniOSThePlacementIsTheiOSOne) {
    rt().service<eng::Application>().setPlatformName("iOS");
    open();
    driver().step();
    EXPECT_EQ(controller()._adUnitId, "iOS_Interstitial");
}

TEST_F(AdvertSceneTest, AClientThatNeverAnswersCannotKeepThePlayerFromTheLevel) {
    // Loads that never answer: two waits of 10 s, then the shows fail at once
    // for want of an advert, and the third load waits 10 s more.
    for (int i = 0; i < 3; ++i) ads().scriptLoad(eng::AdsOutcome::ok(1000000));
    open();
    // At 60 frames a second the three waits of 10 s make 1800 frames. One second of slack covers
    // the frames between steps, and the cap of 2400 lies well beyond both.
    const int frames = framesUntilLoadScreen(40 * 60);
    EXPECT_GE(frames, 30 * 60);
    EXPECT_LE(frames, 31 * 60);
    EXPECT_EQ(requests(), (Requests{kLoad, kLoad, kShow, kLoad, kShow}));
    EXPECT_EQ(rt().log().count("no answer from the advertising client"), 3u);
}

TEST_F(AdvertSceneTest, AShowThatNeverEndsIsGivenUpAfterAMinute) {
    // Just the first show hangs. Giving it up counts as a failed show, so a fresh load and a
    // second show follow, and these end quickly within the slack of one second over 3600 frames.
    ads().scriptShow(eng::AdsOutcome::shown(eng::AdsShowCompletion::Completed, 1000000));
    open();
    const int frames = framesUntilLoadScreen(70 * 60);
    EXPECT_GE(frames, 60 * 60);
    EXPECT_LE(frames, 61 * 60);
    EXPECT_EQ(requests(), (Requests{kLoad, kShow, kLoad, kShow}));
}

TEST_F(AdvertSceneTest, ALateAnswerToAnAbandonedRequestIsDropped) {
    ads().scriptLoad(eng::AdsOutcome::ok(700));   // after the 10 s limit
    ads().scriptLoad(eng::AdsOutcome::fail(300)); // the retry's own answer
    open();
    // Frame 650 lies after the limit at about 600, when the retry is asked for, and before the
    // first load's answer at about 700.
    driver().run(650);
    EXPECT_EQ(requests(), (Requests{kLoad, kLoad}));
    driver().run(100);  // the first load's success arrives now...
    EXPECT_EQ(controller().CurrentAdsStatus, Status::UNKNOWN);  // ...and is not taken for the retry's
    // The retry, asked for at about frame 600, fails some 300 frames later, so by frame 950 the
    // show has been requested. At frame 750 the status was still open, which proves that the late
    // success did not end the retry's wait.
    driver().run(200);
    EXPECT_EQ(requests(), (Requests{kLoad, kLoad, kShow}));
    EXPECT_GT(framesUntilLoadScreen(100), 0);
}

TEST_F(AdvertSceneTest, WithoutPlayerDataTheAdvertStillRunsAndTheLevelFollows) {
    // A new run starts without what SetUp prepared, so the scenes and the client are set up again,
    // while dataManager() is left out on purpose. The scene holds nothing but the controller's
    // node.
    startRun();
    rt().registerScene("Bare", [](eng::Runtime& r) { r.createNode("VornAdsShow").addComponent<VornAdsShow>(); });
    rt().registerScene("LoadScene", [](eng::Runtime& r) { r.createNode("LoadScreenMarker"); });
    ads().setSupported(true);
    ads().initialize("1234567", false, {});
    driver().run(2);
    rt().loadSceneNow("Bare");
    ASSERT_GT(framesUntilLoadScreen(100), 0);
    EXPECT_TRUE(rt().log().contains("ERROR: Dont create DataManager Object!"));
}

}  // namespace
