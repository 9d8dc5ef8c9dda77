// Sign-in, leaderboards, achievements and the cloud saved game.

#include <regex>

#include "platform/ads.h"
#include "platform/capture.h"
#include "platform/image.h"
#include "playerdata/GameSettings.h"
#include "tests/playerdata/PlayerDataFixture.h"

namespace {

// Name of the saved game that the tests look up; savedGameVersions(kSave) staying at 0 shows that
// nothing was committed under it.
constexpr const char* kSave = "Game_Settings";

// Extends the basic run with a GameServices instance whose calls can be made to fail on demand.
// gs_ and capture_ point into the current runtime, so a test that calls startRun() has to call
// installServices() again before using either.
class GameServicesBridgeTest : public PlayerDataTest {
protected:
    void SetUp() override {
        // The base has to go first: it creates the runtime that rt() dereferences.
        PlayerDataTest::SetUp();
        installServices();
    }
    void installServices() {
        gs_ = &rt().setService(std::make_unique<eng::GameServices>(rt().log(), std::filesystem::path()));
        capture_ = &rt().headless().capture();
    }
    // Creates the object and runs its first frames; sign-in is on by default.
    DataManager& signedIn() {
        // The object exists from here on, but it connects only while frames run, hence the wait. A
        // failed wait is reported with EXPECT because the ASSERT macros can't be used in a
        // function that returns a value.
        DataManager& dm = dataManager();
        EXPECT_TRUE(driver().runUntil([&] { return dm.isConnected(); }, 10));
        return dm;
    }
    // A fixed run, for outcomes that have no condition to wait on, such as a flag that has to stay
    // false.
    void settle() { driver().run(5); }

    // The saved game's data and metadata as the services hold them.
    std::pair<eng::SavedGame, std::string> stored() {
        // The callbacks below write to these locals by reference, so the function stays in the
        // wait until the read has answered. done is set last, once the bytes are copied.
        eng::SavedGame meta;
        std::string data;
        bool done = false;
        gs_->openSavedGame(kSave, eng::GsConflictPolicy::LongestPlayedTime, [&](eng::GsStatus s, const eng::SavedGame& g) {
            EXPECT_EQ(s, eng::GsStatus::Success);
            meta = g;
            gs_->readSavedGame(g, [&](eng::GsStatus, const std::vector<std::uint8_t>& bytes) {
                data.assign(bytes.begin(), bytes.end());
                done = true;
            });
        });
        EXPECT_TRUE(driver().runUntil([&] { return done; }, 10));
        return {meta, data};
    }

    eng::GameServices* gs_ = nullptr;
    eng::HeadlessScreenCapture* capture_ = nullptr;
};

}  // namespace

TEST_F(GameServicesBridgeTest, BeforeTheFirstFrameSignsInWhenAskedAndNeverStartsAdvertsOffline) {
    auto& ads = rt().service<eng::Ads>();
    // Adverts are made available first, so the empty request list further down is not just the
    // result of an unsupported platform.
    ads.setSupported(true);
    DataManager& dm = dataManager();
    EXPECT_FALSE(gs_->isActivated());  // not at creation
    driver().run(3);
    EXPECT_TRUE(gs_->isActivated());
    EXPECT_TRUE(dm.isConnected());
    EXPECT_TRUE(ads.requests().empty());  // this build has no advertising id

    // With sign-in off the client is left alone.
    startRun();
    // startRun() destroyed the runtime that gs_ pointed into.
    installServices();
    // Both keys are written before dataManager() creates the object, so that it starts from a
    // store with sign-in turned off.
    prefs().setFloat("lDV", 0.7f);
    prefs().setInt("isGPS", 0);
    DataManager& off = dataManager();
    driver().run(3);
    EXPECT_FALSE(gs_->isActivated());
    EXPECT_FALSE(off.isConnected());
}

TEST_F(GameServicesBridgeTest, EveryCallDoesNothingWhileSignedOut) {
    // Scripted before the object exists, since sign-in starts by itself in the first frames.
    gs_->scriptFailure(eng::GsCall::SignIn);
    DataManager& dm = dataManager();
    settle();
    ASSERT_FALSE(dm.isConnected());

    dm.DM_SubmitScore(5, 1, 1000, 0, 20);
    dm.DM_UnlockAchivements(5, 1);
    dm.DM_ShowLeaderboard(5, 1);
    dm.DM_ShowAchievements(5, 1);
    dm.LoadUserDataCloud();
    dm.SaveUserDataCloud();
    dm.SignOut();
    // Checked before any frame runs: a request that was started and then quickly answered would
    // still show up here.
    EXPECT_EQ(gs_->pending(), 0u);
    settle();
    const auto& s = settings::game();
    // Level 5 is index 4, and difficulty 1 picks the medium list.
    EXPECT_FALSE(gs_->bestScore(s.leaderboardMedium[4]));
    EXPECT_FALSE(gs_->achievementProgress(s.achievementMedium[4]));
    EXPECT_TRUE(gs_->screensShown().empty());
    EXPECT_EQ(gs_->savedGameVersions(kSave), 0);
    EXPECT_EQ(capture_->captureCount(), 0);
    EXPECT_FALSE(dm.isLoadCloudDone);
    EXPECT_FALSE(dm.isSaveCloudDone);

    // Signing in from the menu's toggle works.
    dm.SignIn();
    // The scripted failure was used up by the first attempt, so this one gets through.
    EXPECT_TRUE(driver().runUntil([&] { return dm.isConnected(); }, 10));
}

TEST_F(GameServicesBridgeTest, ScoresAchievementsAndScreensGoToTheLevelAndDifficulty) {
    DataManager& dm = signedIn();
    const auto& s = settings::game();
    // Levels count from 1 and the id lists from 0: level 5 with difficulty 1 is
    // leaderboardMedium[4], level 21 with 2 is achievementHard[20], level 1 with 0 is
    // leaderboardEasy[0]. Of the last three arguments the first, 123456, is what arrives as the
    // score.
    dm.DM_SubmitScore(5, 1, 123456, 99, 20);
    dm.DM_UnlockAchivements(21, 2);
    dm.DM_ShowLeaderboard(1, 0);
    dm.DM_ShowAchievements(-7, 9);  // the arguments pick nothing
    settle();
    EXPECT_EQ(gs_->bestScore(s.leaderboardMedium[4]), 123456);
    EXPECT_EQ(gs_->achievementProgress(s.achievementHard[20]), 100.0);
    ASSERT_EQ(gs_->screensShown().size(), 2u);
    EXPECT_EQ(gs_->screensShown()[0], (eng::GsScreen{"leaderboard", s.leaderboardEasy[0]}));
    EXPECT_EQ(gs_->screensShown()[1], (eng::GsScreen{"achievements", ""}));

    // A difficulty index or a level out of range does nothing.
    const std::pair<int, int> bad[] = {{5, 3}, {5, -1}, {0, 1}, {22, 1}, {-2147483647, 0}, {2147483647, 2}};
    for (auto [level, diff] : bad) {
        dm.DM_SubmitScore(level, diff, 5, 0, 0);
        dm.DM_UnlockAchivements(level, diff);
        dm.DM_ShowLeaderboard(level, diff);
    }
    // No frame has run since the loop, so a request started by one of the bad pairs would still be
    // pending.
    EXPECT_EQ(gs_->pending(), 0u);
    EXPECT_EQ(gs_->screensShown().size(), 2u);

    // Signing out from the menu leaves the services signed in.
    dm.SignOut();
    EXPECT_TRUE(dm.isConnected());
}

TEST_F(GameServicesBridgeTest, CloudSaveWritesTheStringWithDescriptionAndCoverThenLoadsItBack) {
    DataManager& dm = signedIn();
    dm.currentlevel = 8;
    dm.levelScoreHard[7] = 4321;
    dm.SaveUserDataCloud();
    dm.levelHealthEasy[2] = 17;  // changed while the saved game opens: saved too
    EXPECT_TRUE(driver().runUntil([&] { return dm.isSaveCloudDone; }, 20));
    EXPECT_TRUE(rt().log().contains("OnSavedGameWritten"));
    EXPECT_EQ(capture_->captureCount(), 1);

    // Taken after the save has finished, so it includes the 17 set after the call. Equality with
    // the stored data shows that the string is built once the saved game is open, not when the
    // save is requested.
    const std::string saved = dm.UserDataToString();
    auto [meta, data] = stored();
    EXPECT_EQ(data, saved);
    EXPECT_EQ(meta.playedMillis, 0);
    // regex_match has to cover the whole description. Only the hour may have one digit; the other
    // parts are padded.
    EXPECT_TRUE(std::regex_match(meta.description,
                                 std::regex(R"(Modified data at: \d\d/\d\d/\d{4} \d{1,2}:\d\d:\d\d)")))
        << meta.description;
    const auto cover = eng::decodePng(meta.coverPng);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->width, 1024);
    EXPECT_EQ(cover->height, 768);

    // A cloud load replaces the fields in memory only: the store keeps what
    // the first run wrote until the next SaveUserData.
    dm.currentlevel = 2;
    // Moved away from the saved values first, otherwise the comparison after the load would pass
    // even if nothing had been applied.
    dm.levelScoreHard[7] = 0;
    dm.levelHealthEasy[2] = 0;
    dm.LoadUserDataCloud();
    EXPECT_TRUE(driver().runUntil([&] { return dm.isLoadCloudDone; }, 20));
    EXPECT_EQ(dm.UserDataToString(), saved);
    EXPECT_EQ(dm.currentlevel, 8);
    EXPECT_FALSE(prefs().dirty());
    // The store still has level 1 and score 0 where memory now holds 8 and 4321.
    EXPECT_EQ(prefs().getInt("clvl"), 1);
    EXPECT_EQ(prefs().getInt("lScH7"), 0);
}

TEST_F(GameServicesBridgeTest, SaveDescriptionFormat) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so this is 5 January 2024, written month
    // first.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 3;
    t.tm_sec = 7;
    EXPECT_EQ(DataManager::SaveDescription(t), "Modified data at: 01/05/2024 9:03:07");
    t.tm_hour = 0;
    // Midnight is hour 0 of a 24-hour clock, without padding.
    EXPECT_EQ(DataManager::SaveDescription(t), "Modified data at: 01/05/2024 0:03:07");
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    EXPECT_EQ(DataManager::SaveDescription(t), "Modified data at: 12/31/2024 23:59:59");
}

TEST_F(GameServicesBridgeTest, CloudSaveWhoseOpenFailsCommitsNothing) {
    DataManager& dm = signedIn();
    gs_->scriptFailure(eng::GsCall::Open);
    dm.SaveUserDataCloud();
    settle();
    EXPECT_FALSE(dm.isSaveCloudDone);
    // The screenshot for the cover is taken only after the open succeeds; a completed save takes
    // exactly one.
    EXPECT_EQ(capture_->captureCount(), 0);
    EXPECT_FALSE(rt().log().contains("OnSavedGameWritten"));
    EXPECT_EQ(gs_->savedGameVersions(kSave), 0);
}

TEST_F(GameServicesBridgeTest, FailedCloudStepsApplyNothingAndAFailedCommitIsStillAnswered) {
    DataManager& dm = signedIn();
    dm.currentlevel = 6;
    dm.SaveUserDataCloud();
    ASSERT_TRUE(driver().runUntil([&] { return dm.isSaveCloudDone; }, 20));
    const std::string first = stored().second;

    // The commit fails: answered all the same, and the old copy stays.
    dm.isSaveCloudDone = false;
    dm.currentlevel = 9;
    gs_->scriptFailure(eng::GsCall::Commit);
    dm.SaveUserDataCloud();
    EXPECT_TRUE(driver().runUntil([&] { return dm.isSaveCloudDone; }, 20));
    EXPECT_EQ(stored().second, first);

    // The open or the read of a load fails: nothing applied.
    for (eng::GsCall failing : {eng::GsCall::Open, eng::GsCall::Read}) {
        gs_->scriptFailure(failing);
        dm.LoadUserDataCloud();
        settle();
        EXPECT_FALSE(dm.isLoadCloudDone);
        EXPECT_EQ(dm.currentlevel, 9);
    }
}
