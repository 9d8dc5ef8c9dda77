// The battle's rewarded advert: the load loop, the show routine, the reward,
// the advert-result event and the long pause after every second attempt.

#include <algorithm>

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "playerdata/RewardedAdvertHost.h"
#include "playerdata/VornAdsHelper.h"
#include "tests/playerdata/PlayerDataFixture.h"

namespace {

using Status = VornAdsHelper::VORN_ADS_STATUS;

// A stand-in for the battle controller: it counts layouts and keeps the
// money and health the advert pays.
struct FakeBattle : eng::Component, RewardedAdvertHost {
    bool layoutReady = true;
    int layouts = 0;
    int money = 0;
    int health = 20;
    bool advertHudReady() const override { return layoutReady; }
    void advertUpdateHud() override { ++layouts; }
    void advertAddMoney(int amount) override { money += amount; }
    void advertSubHealth(int damage) override {
        if (health > 0) health -= damage;
    }
};

class VornAdsHelperTest : public PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        dm_ = &dataManager();
        ads_ = &rt().service<eng::Ads>();
        ads_->setSupported(true);
        ads_->initialize("1234567", false, {});
        driver().step();
        ASSERT_TRUE(ads_->isInitialized());
    }

    FakeBattle& battle() {
        eng::Node& n = rt().createNode("Engine");
        n.setTag("Engine");
        return n.addComponent<FakeBattle>();
    }
    VornAdsHelper& helper() {
        eng::Node& n = rt().createNode("VornAds");
        n.setTag(VornAdsHelper::kTag);
        return n.addComponent<VornAdsHelper>();
    }
    long requests(const std::string& what) const {
        const auto& r = ads_->requests();
        return std::count(r.begin(), r.end(), what);
    }
    std::vector<eng::AnalyticsRecord> records(const std::string& type, const std::string& name) const {
        std::vector<eng::AnalyticsRecord> out;
        for (auto& r : eng::readAnalyticsLog(dir_ / eng::Analytics::kFileName))
            if (r.type == type && r.name == name) out.push_back(r);
        return out;
    }
    // Presses get money or get health and runs frames until the show is over.
    void press(VornAdsHelper& h, int type) {
        h.StartAdsShow(type);
        ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::NEED_TO_LOAD; }, 30));
    }

    DataManager* dm_ = nullptr;
    eng::Ads* ads_ = nullptr;
};

}  // namespace

TEST_F(VornAdsHelperTest, TheButtonsComeAsSoonAsTheBattleHasItsHudBeforeTheClientAnswers) {
    FakeBattle& b = battle();
    b.layoutReady = false;
    VornAdsHelper& h = helper();
    driver().run(3);
    EXPECT_EQ(h.LoadedAdsStatus, Status::UNKNOWN);  // waiting for the HUD layout
    EXPECT_EQ(requests("load Android_Rewarded"), 0);
    EXPECT_EQ(h._adUnitId, "Android_Rewarded");

    ads_->scriptLoad(eng::AdsOutcome::ok(5));
    b.layoutReady = true;
    driver().step();
    EXPECT_EQ(h.LoadedAdsStatus, Status::SUCCESS_LOAD);  // counted as loaded at once
    EXPECT_EQ(requests("load Android_Rewarded"), 1);
    EXPECT_EQ(b.layouts, 1);
    EXPECT_EQ(h.dataManager.get(), dm_);
    EXPECT_EQ(h.host(), static_cast<RewardedAdvertHost*>(&b));
}

TEST_F(VornAdsHelperTest, IosAsksForItsOwnPlacement) {
    rt().service<eng::Application>().setPlatformName("iOS");
    battle();
    VornAdsHelper& h = helper();
    driver().step();
    EXPECT_EQ(h._adUnitId, "iOS_Rewarded");
    EXPECT_EQ(requests("load iOS_Rewarded"), 1);
}

TEST_F(VornAdsHelperTest, WithoutABattleOrItsPlayerDataNothingIsAskedFor) {
    VornAdsHelper& h = helper();
    driver().run(10);
    EXPECT_EQ(h.LoadedAdsStatus, Status::UNKNOWN);
    EXPECT_EQ(requests("load Android_Rewarded"), 0);
    h.StartAdsShow(VornAdsHelper::kRewardMoney);  // a press now shows nothing and pays nothing
    EXPECT_EQ(requests("show Android_Rewarded"), 0);
    EXPECT_EQ(h.LoadedAdsStatus, Status::NEED_TO_LOAD);
}

// An advert watched to the end, skipped, or of an undetermined state pays
// and records its event; the next advert is asked for a frame or two later.
TEST_F(VornAdsHelperTest, EveryShowThatEndsPaysAndRecordsItsCompletionState) {
    struct Case {
        eng::AdsShowCompletion completion;
        int type;
        const char* state;
        const char* total;
        int money, health;
    };
    const Case cases[] = {
        {eng::AdsShowCompletion::Completed, VornAdsHelper::kRewardMoney, "COMPLETED",
         "Total_Rewarded_Ads_Count_Completed", 100, 20},
        {eng::AdsShowCompletion::Skipped, VornAdsHelper::kRewardHealth, "SKIPPED", "Total_Rewarded_Ads_Count_Skipped",
         0, 30},
        {eng::AdsShowCompletion::Unknown, 3, "UNKNOWN", "Total_Rewarded_Ads_Count_ERROR", 0, 20},
    };
    dm_->currentlevel = 5;
    dm_->levelDifficultyValue = dm_->DifficultyHard;
    dm_->IncrementAttempts("attempts_startgame");  // stored 1: reported as 2
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A battle of its own for each case.
        for (const char* tag : {"Engine", VornAdsHelper::kTag})
            for (eng::Node* n : rt().findAllByTag(tag)) rt().destroy(*n);
        FakeBattle& b = battle();
        VornAdsHelper& h = helper();
        const long loadsBefore = requests("load Android_Rewarded");
        driver().run(2);
        ads_->scriptShow(eng::AdsOutcome::shown(c.completion, 2));
        const int layoutsBefore = b.layouts;
        press(h, c.type);
        EXPECT_EQ(h.CompleteAdsStatus, Status::SUCCESS_COMPLETE);
        EXPECT_EQ(b.money, c.money);
        EXPECT_EQ(b.health, c.health);
        EXPECT_EQ(b.layouts, layoutsBefore + 1);  // the buttons hide

        ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::SUCCESS_LOAD; }, 3));
        EXPECT_EQ(requests("load Android_Rewarded"), loadsBefore + 2);
        EXPECT_EQ(b.layouts, layoutsBefore + 2);  // and come back
        EXPECT_EQ(b.money, c.money);  // paid once

        const auto events = records("event", "VornAdsScene");
        ASSERT_EQ(events.size(), seen + 1);
        ++seen;
        const eng::AnalyticsProperties expected{
            {"Level_number", 5},
            {"Difficulty", std::string("Hard")},
            {"Vorn_Version", rt().service<eng::Application>().engineVersion()},
            {"Application_Version", rt().service<eng::Application>().version()},
            {"attempts_gameover", 1},
            {"attempts_startgame", 2},
            {"attempts_restartgame", 1},
            {"attempts_exitgame", 1},
            {"attempts_gamevictory", 1},
            {"AdsType", std::string("Rewarded")},
            {"CompletionState", std::string(c.state)},
        };
        EXPECT_EQ(events.back().properties, expected);
        const auto totals = records("user_property_add", c.total);
        ASSERT_EQ(totals.size(), 1u);
        EXPECT_EQ(totals[0].value, eng::AnalyticsValue(1));
    }
}

// The advert-result event is recorded inside a guard, as the interstitial
// advert's is: an analytics client that fails while recording it neither
// keeps the show from counting as complete nor stops the battle's rewards.
TEST_F(VornAdsHelperTest, ARecordingThatFailsStillCompletesTheShowAndTheRewardsGoOn) {
    FakeBattle& b = battle();
    VornAdsHelper& h = helper();
    driver().run(2);
    rt().service<eng::Analytics>().setRecordingThrows(true);
    ads_->scriptShow(eng::AdsOutcome::shown(eng::AdsShowCompletion::Completed, 2));
    press(h, VornAdsHelper::kRewardMoney);
    EXPECT_EQ(h.CompleteAdsStatus, Status::SUCCESS_COMPLETE);
    EXPECT_FALSE(h.showInProgress());
    EXPECT_EQ(b.money, 100);
    EXPECT_TRUE(records("event", "VornAdsScene").empty());

    // The next advert is asked for, loads, and is shown and paid.
    ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::SUCCESS_LOAD; }, 3));
    driver().run(2);
    ads_->scriptShow(eng::AdsOutcome::shown(eng::AdsShowCompletion::Skipped, 2));
    press(h, VornAdsHelper::kRewardHealth);
    EXPECT_EQ(b.health, 30);
}

TEST_F(VornAdsHelperTest, AFailedShowPaysNothingAndLeadsToANewRequest) {
    FakeBattle& b = battle();
    VornAdsHelper& h = helper();
    driver().run(2);
    ads_->scriptShow(eng::AdsOutcome::fail(2));
    press(h, VornAdsHelper::kRewardMoney);
    EXPECT_EQ(h.CompleteAdsStatus, Status::FAILED_TO_SHOW);
    EXPECT_EQ(b.money, 0);
    EXPECT_TRUE(records("event", "VornAdsScene").empty());
    ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::SUCCESS_LOAD; }, 3));
    EXPECT_EQ(requests("load Android_Rewarded"), 2);

    // A later press, once the client has loaded the new advert, shows again
    // and pays.
    driver().run(2);
    press(h, VornAdsHelper::kRewardMoney);
    EXPECT_EQ(b.money, 100);
}

TEST_F(VornAdsHelperTest, APressAfterAFailedLoadShowsNothingButLetsTheLoopAskAgain) {
    ads_->scriptLoad(eng::AdsOutcome::fail(1));
    FakeBattle& b = battle();
    VornAdsHelper& h = helper();
    driver().run(3);
    EXPECT_EQ(h.LoadedAdsStatus, Status::FAILED_TO_LOAD);
    EXPECT_EQ(requests("load Android_Rewarded"), 1);  // nothing more until a show ends

    h.StartAdsShow(VornAdsHelper::kRewardMoney);
    EXPECT_EQ(requests("show Android_Rewarded"), 0);
    EXPECT_EQ(h.LoadedAdsStatus, Status::NEED_TO_LOAD);
    EXPECT_EQ(b.money, 0);
    ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::SUCCESS_LOAD; }, 3));
    EXPECT_EQ(requests("load Android_Rewarded"), 2);
}

TEST_F(VornAdsHelperTest, HealthIsPaidOnlyWhileThePlayerHasSome) {
    FakeBattle& b = battle();
    b.health = 0;
    VornAdsHelper& h = helper();
    driver().run(2);
    press(h, VornAdsHelper::kRewardHealth);
    EXPECT_EQ(h.CompleteAdsStatus, Status::SUCCESS_COMPLETE);
    EXPECT_EQ(b.health, 0);
}

TEST_F(VornAdsHelperTest, ADoubleTapPaysOnceForOneAdvert) {
    FakeBattle& b = battle();
    VornAdsHelper& h = helper();
    driver().run(2);
    ads_->scriptShow(eng::AdsOutcome::shown(eng::AdsShowCompletion::Completed, 3));
    h.StartAdsShow(VornAdsHelper::kRewardMoney);
    EXPECT_TRUE(h.showInProgress());
    h.StartAdsShow(VornAdsHelper::kRewardMoney);  // the advert has not covered the screen yet
    h.StartAdsShow(VornAdsHelper::kRewardHealth);
    EXPECT_EQ(h.LoadedAdsStatus, Status::SUCCESS_LOAD);  // the ignored presses change nothing
    ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::NEED_TO_LOAD; }, 30));
    driver().run(3);
    EXPECT_EQ(requests("show Android_Rewarded"), 1);
    EXPECT_EQ(b.money, 100);
    EXPECT_EQ(b.health, 20);
    EXPECT_FALSE(h.showInProgress());
}

// After every second show attempt (shown or failed) the loop waits 600 s of
// real time, also at time scale 0, before it asks for the next advert.
TEST_F(VornAdsHelperTest, EverySecondShowAttemptIsFollowedBy600SecondsOfRealTime) {
    FakeBattle& b = battle();
    VornAdsHelper& h = helper();
    driver().run(2);
    press(h, VornAdsHelper::kRewardMoney);
    ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::SUCCESS_LOAD; }, 3));
    EXPECT_EQ(h.countAds, 1);

    ads_->scriptShow(eng::AdsOutcome::fail(1));  // a failed show is an attempt too
    press(h, VornAdsHelper::kRewardMoney);
    rt().time().setTimeScale(0.0f);  // the battle is paused meanwhile
    driver().setFrameRate(10);
    const float start = rt().time().realtimeSinceStartup();
    ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::SUCCESS_LOAD; }, 7000));
    const float waited = rt().time().realtimeSinceStartup() - start;
    EXPECT_GE(waited, 600.0f);
    EXPECT_LT(waited, 600.5f);
    EXPECT_EQ(requests("load Android_Rewarded"), 3);
    EXPECT_EQ(h.countAds, 2);
    EXPECT_EQ(b.money, 100);

    // The third attempt asks again at once; the fourth waits again.
    press(h, VornAdsHelper::kRewardMoney);
    ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::SUCCESS_LOAD; }, 3));
    press(h, VornAdsHelper::kRewardMoney);
    driver().run(100);
    EXPECT_EQ(h.LoadedAdsStatus, Status::NEED_TO_LOAD);
    EXPECT_EQ(requests("load Android_Rewarded"), 4);
}

TEST_F(VornAdsHelperTest, ABattleLeftDuringAShowPaysNothingAndNothingBreaks) {
    FakeBattle& b = battle();
    VornAdsHelper& h = helper();
    driver().run(2);
    ads_->scriptShow(eng::AdsOutcome::shown(eng::AdsShowCompletion::Completed, 3));
    h.StartAdsShow(VornAdsHelper::kRewardMoney);
    rt().destroy(b.node());
    ASSERT_TRUE(driver().runUntil([&] { return h.LoadedAdsStatus == Status::NEED_TO_LOAD; }, 30));
    EXPECT_EQ(h.host(), nullptr);

    // The advert's own object going away mid-show drops the late answer.
    FakeBattle& b2 = battle();
    VornAdsHelper& h2 = helper();
    driver().run(2);
    ads_->scriptShow(eng::AdsOutcome::shown(eng::AdsShowCompletion::Completed, 3));
    h2.StartAdsShow(VornAdsHelper::kRewardMoney);
    rt().destroy(h2.node());
    driver().run(5);
    EXPECT_EQ(b2.money, 0);
}
