/*
 * Drives eng::GameServices frame by frame and checks what it answers, stores and hands to a
 * presenter. Requests are answered from beginFrame rather than inside the call, so the helpers
 * step a limited number of frames until a callback has run. Most tests sign in first; saveCloud
 * and loadCloud then go through the two-step path of a saved game, an open that yields a handle
 * and a commit or read that uses it. Both use the same name, so a load sees what an earlier save
 * left in that store.
 */
#include "platform/gameservices.h"

#include <gtest/gtest.h>

#include "platform/image.h"
#include "services_temp_dir.h"

namespace {

using eng::GsStatus;

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// Steps frames until `done` holds; the answer never comes inside the call.
template <class F>
void pump(eng::GameServices& gs, F done) {
    // The condition is tried before each frame, so one that already holds costs no frame, and one
    // that never holds ends the wait after ten.
    for (int i = 0; i < 10 && !done(); ++i) gs.beginFrame();
    ASSERT_TRUE(done());
}

void signedIn(eng::GameServices& gs) {
    gs.activate();
    bool answered = false;
    // Only Success sets the flag; a refused sign-in runs out the frames in pump and fails there.
    gs.signIn([&](GsStatus s) { answered = s == GsStatus::Success; });
    // Checked before any frame has run: asking to sign in does not sign in by itself.
    EXPECT_FALSE(gs.isSignedIn());
    pump(gs, [&] { return answered; });
    ASSERT_TRUE(gs.isSignedIn());
}

// Open, then commit `data` with a cover; returns the commit's status.
GsStatus saveCloud(eng::GameServices& gs, const std::string& data, const std::vector<std::uint8_t>& cover) {
    // The callbacks below write into these locals by reference, so the open and the commit both
    // have to be answered before the function returns. The handle is copied out because the commit
    // is asked for after the open's callback has ended.
    eng::SavedGame game;
    bool opened = false;
    gs.openSavedGame("Game_Settings", eng::GsConflictPolicy::LongestPlayedTime, [&](GsStatus s, const eng::SavedGame& g) {
        EXPECT_EQ(s, GsStatus::Success);
        game = g;
        opened = true;
    });
    for (int i = 0; i < 5 && !opened; ++i) gs.beginFrame();
    EXPECT_TRUE(game.isOpen());
    std::optional<GsStatus> committed;
    // The braces hold the description, the played time in milliseconds and the cover's PNG bytes;
    // an empty cover is accepted.
    gs.commitSavedGame(game, {"Modified data at: 05/01/2024 9:05:07", 0, cover}, bytesOf(data),
                       [&](GsStatus s, const eng::SavedGame&) { committed = s; });
    for (int i = 0; i < 5 && !committed; ++i) gs.beginFrame();
    // No answer within five frames is returned as Failed, the same as a commit that was answered
    // so.
    return committed.value_or(GsStatus::Failed);
}

// Both statuses start as Failed, so a read that was never asked for, because the open did not
// succeed, does not look like a good one.
struct Loaded {
    GsStatus openStatus = GsStatus::Failed;
    GsStatus readStatus = GsStatus::Failed;
    eng::SavedGame game;
    std::string data;
};

Loaded loadCloud(eng::GameServices& gs) {
    Loaded out;
    bool done = false;
    gs.openSavedGame("Game_Settings", eng::GsConflictPolicy::LongestPlayedTime, [&](GsStatus s, const eng::SavedGame& g) {
        out.openStatus = s;
        out.game = g;
        // No read follows a failed open, so its callback will never end the wait; it is ended
        // here.
        if (s != GsStatus::Success) {
            done = true;
            return;
        }
        // The read is asked for from inside the open's answer, and its own answer may take a
        // further frame. That is why done is set only in the inner callback.
        gs.readSavedGame(g, [&](GsStatus rs, const std::vector<std::uint8_t>& bytes) {
            out.readStatus = rs;
            out.data.assign(bytes.begin(), bytes.end());
            done = true;
        });
    });
    for (int i = 0; i < 10 && !done; ++i) gs.beginFrame();
    return out;
}

TEST(GameServices, ACommittedSavedGameOpensAndReadsBackWithItsMetadataAfterARestart) {
    td_test::TempDir tmp;
    const auto file = tmp / "gameservices.sqlite";
    const auto cover = eng::encodePng(eng::Image(4, 3, {10, 20, 30, 255}), eng::PngChannels::Rgb);
    const std::string payload = "6|False|0.7|True|True|1|True|-1|1|1|1";
    eng::Log log;
    {
        // The block ends this instance before the next one opens the same file, which stands for a
        // restart: whatever is read back can only have come from the file. The new instance begins
        // signed out and has to sign in again.
        eng::GameServices gs(log, file);
        signedIn(gs);
        ASSERT_EQ(saveCloud(gs, payload, cover), GsStatus::Success);
    }
    eng::GameServices gs(log, file);
    signedIn(gs);
    const Loaded back = loadCloud(gs);
    EXPECT_EQ(back.openStatus, GsStatus::Success);
    EXPECT_EQ(back.readStatus, GsStatus::Success);
    EXPECT_EQ(back.data, payload);
    EXPECT_EQ(back.game.description, "Modified data at: 05/01/2024 9:05:07");
    EXPECT_EQ(back.game.playedMillis, 0);
    EXPECT_EQ(back.game.coverPng, cover);
    EXPECT_EQ(gs.savedGameVersions("Game_Settings"), 1);
}

TEST(GameServices, ScriptedFailuresDoNoWork) {
    eng::Log log;
    eng::GameServices gs(log, {});
    signedIn(gs);
    ASSERT_EQ(saveCloud(gs, "first", {}), GsStatus::Success);

    // The failure is tied to one kind of call. The open inside saveCloud still succeeds, and only
    // the commit after it fails.
    gs.scriptFailure(eng::GsCall::Commit);
    EXPECT_EQ(saveCloud(gs, "second", {}), GsStatus::Failed);
    EXPECT_EQ(loadCloud(gs).data, "first");  // nothing of "second" was committed

    gs.scriptFailure(eng::GsCall::Read);
    const Loaded unread = loadCloud(gs);
    EXPECT_EQ(unread.readStatus, GsStatus::Failed);
    EXPECT_TRUE(unread.data.empty());

    gs.scriptFailure(eng::GsCall::Open);
    EXPECT_EQ(loadCloud(gs).openStatus, GsStatus::Failed);

    gs.signOut();
    gs.scriptFailure(eng::GsCall::SignIn);
    std::optional<GsStatus> signIn;
    gs.signIn([&](GsStatus s) { signIn = s; });
    pump(gs, [&] { return signIn.has_value(); });
    EXPECT_EQ(*signIn, GsStatus::Failed);
    EXPECT_FALSE(gs.isSignedIn());
    EXPECT_EQ(loadCloud(gs).openStatus, GsStatus::NotSignedIn);
}

// The phone's version has 5000 ms of play and the tablet's 10, so the phone's wins although the
// tablet's was added later. Opening also settles the conflict for good: two versions before, one
// after.
TEST(GameServices, OpeningResolvesAConflictByTheLongestPlayedTime) {
    eng::Log log;
    eng::GameServices gs(log, {});
    signedIn(gs);
    ASSERT_TRUE(gs.addSavedGameVersion("Game_Settings", {"phone", 5000, {}}, bytesOf("played longest")));
    ASSERT_TRUE(gs.addSavedGameVersion("Game_Settings", {"tablet", 10, {}}, bytesOf("newer, played less")));
    EXPECT_EQ(gs.savedGameVersions("Game_Settings"), 2);
    const Loaded back = loadCloud(gs);
    EXPECT_EQ(back.data, "played longest");
    EXPECT_EQ(back.game.description, "phone");
    EXPECT_EQ(gs.savedGameVersions("Game_Settings"), 1);
}

TEST(GameServices, BadCommitsAreRefused) {
    eng::Log log;
    eng::GameServices gs(log, {});
    signedIn(gs);
    // The open succeeds in both of these; it is the commit that refuses, first for a cover that is
    // no PNG, then for data one byte over the limit.
    EXPECT_EQ(saveCloud(gs, "x", bytesOf("not a png")), GsStatus::InvalidArgument);
    EXPECT_EQ(saveCloud(gs, std::string(eng::GameServices::kMaxDataBytes + 1, 'x'), {}), GsStatus::InvalidArgument);
    // A handle is closed by its commit.
    eng::SavedGame game;
    gs.openSavedGame("Game_Settings", eng::GsConflictPolicy::LongestPlayedTime,
                     [&](GsStatus, const eng::SavedGame& g) { game = g; });
    gs.beginFrame();
    std::vector<GsStatus> commits;
    // Both commits are asked for on the one handle before a frame runs. The first succeeds and
    // closes it, so the second is refused, and the answers come in the order of the calls.
    for (int i = 0; i < 2; ++i)
        gs.commitSavedGame(game, {}, bytesOf("y"), [&](GsStatus s, const eng::SavedGame&) { commits.push_back(s); });
    gs.beginFrame();
    EXPECT_EQ(commits, (std::vector<GsStatus>{GsStatus::Success, GsStatus::InvalidArgument}));
}

TEST(GameServices, ScoresAchievementsAndScreensNeedASignedInPlayer) {
    eng::Log log;
    eng::GameServices gs(log, {});
    std::vector<GsStatus> results;
    auto record = [&](GsStatus s) { results.push_back(s); };
    // Signed out, the score is still answered, with NotSignedIn, while the screen is simply not
    // recorded.
    gs.reportScore("board-1", 10, record);
    gs.showAchievements();
    gs.beginFrame();
    EXPECT_EQ(results, (std::vector<GsStatus>{GsStatus::NotSignedIn}));
    EXPECT_TRUE(gs.screensShown().empty());

    signedIn(gs);
    results.clear();
    // Beyond 32 bits, whose largest unsigned value is 4294967295: a score cut down to 32 bits
    // would come back as 705032704.
    gs.reportScore("board-1", 5000000000LL, record);
    gs.reportScore("board-1", 20, record);  // lower: the best stays
    gs.reportProgress("ach-1", 100.0, record);
    // Comparisons with NaN are false, so a plain test for below 0 or above 100 would let it
    // through. It must be refused and leave no progress behind.
    gs.reportProgress("ach-2", std::nan(""), record);
    gs.showLeaderboard("board-1");
    gs.showAchievements();
    gs.beginFrame();
    EXPECT_EQ(results, (std::vector<GsStatus>{GsStatus::Success, GsStatus::Success, GsStatus::Success,
                                              GsStatus::InvalidArgument}));
    EXPECT_EQ(gs.bestScore("board-1"), 5000000000LL);
    EXPECT_EQ(gs.achievementProgress("ach-1"), 100.0);
    EXPECT_FALSE(gs.achievementProgress("ach-2"));
    EXPECT_EQ(gs.screensShown(),
              (std::vector<eng::GsScreen>{{"leaderboard", "board-1"}, {"achievements", ""}}));
}

// What a backend with a screen is handed.
struct RecordingPresenter : eng::GsPresenter {
    std::vector<eng::GsLeaderboardView> boards;
    std::vector<eng::GsAchievementsView> achievements;
    std::vector<std::string> notices;
    void presentLeaderboard(const eng::GsLeaderboardView& v) override { boards.push_back(v); }
    void presentAchievements(const eng::GsAchievementsView& v) override { achievements.push_back(v); }
    // Keeps the outcome as the words a player would read, so the tests can compare whole
    // sentences.
    void presentSavedGameOutcome(const eng::GsSavedGameOutcome& o) override { notices.push_back(eng::noticeText(o)); }
};

TEST(GameServices, AScreenShowsTheStoresScoresAndEveryDescribedAchievementByName) {
    eng::Log log;
    eng::GameServices gs(log, {});
    RecordingPresenter screen;
    gs.setPresenter(&screen);
    gs.describeLeaderboard("board-1", "Level 1 Easy");
    gs.describeAchievement("ach-1", "First", "win the first level");
    gs.describeAchievement("ach-2", "Second", "win the second level");
    gs.describeAchievement("ach-1", "First!", "win level one");  // described again: renamed
    gs.showLeaderboard("board-1");
    EXPECT_TRUE(screen.boards.empty()) << "signed out: no screen";

    signedIn(gs);
    gs.showLeaderboard("board-1");
    ASSERT_EQ(screen.boards.size(), 1u);
    EXPECT_EQ(screen.boards[0].title, "Level 1 Easy");
    EXPECT_TRUE(screen.boards[0].rows.empty());
    // Place 0 means the player has no score on this board; places count from 1.
    EXPECT_EQ(screen.boards[0].playerPlace, 0);

    gs.reportScore("board-1", 1234);
    gs.reportProgress("ach-2", 100.0);
    gs.reportProgress("ach-1", 40.0);
    gs.reportProgress("ach-other", 100.0);  // never described: listed by its id
    gs.beginFrame();
    gs.showLeaderboard("board-1");
    gs.showLeaderboard("board-2");
    gs.showAchievements();
    // The views arrive inside the show calls, with no frame between. The scores themselves needed
    // the frame above to be stored first.
    ASSERT_EQ(screen.boards.size(), 3u);
    const eng::GsLeaderboardView& b = screen.boards[1];
    ASSERT_EQ(b.rows.size(), 1u);
    EXPECT_EQ(b.rows[0].score, 1234);
    EXPECT_TRUE(b.rows[0].isLocalPlayer);
    EXPECT_EQ(b.playerPlace, 1);
    EXPECT_EQ(b.players, 1);
    // A board that was never described goes by its id.
    EXPECT_EQ(screen.boards[2].title, "board-2");
    ASSERT_EQ(screen.achievements.size(), 1u);
    const auto& rows = screen.achievements[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].title, "First!");
    EXPECT_EQ(rows[0].description, "win level one");
    EXPECT_FALSE(rows[0].unlocked) << "40 % is not unlocked";
    EXPECT_TRUE(rows[1].unlocked);
    EXPECT_EQ(rows[2].title, "ach-other");
    // The two at 100 %, ach-2 and the undescribed ach-other; ach-1 stands at 40 %.
    EXPECT_EQ(screen.achievements[0].unlocked, 2);
    // Headless or not, what was asked is recorded as before.
    EXPECT_EQ(gs.screensShown().size(), 4u);
}

TEST(GameServices, EverySavedGameOutcomeIsToldInWords) {
    eng::Log log;
    eng::GameServices gs(log, {});
    RecordingPresenter screen;
    gs.setPresenter(&screen);
    signedIn(gs);
    // Reading a game that was never saved is a success with no data, and has a notice of its own.
    EXPECT_EQ(loadCloud(gs).readStatus, GsStatus::Success);  // nothing saved yet
    EXPECT_EQ(saveCloud(gs, "data", {}), GsStatus::Success);
    EXPECT_EQ(loadCloud(gs).data, "data");
    gs.scriptFailure(eng::GsCall::Commit);
    EXPECT_EQ(saveCloud(gs, "more", {}), GsStatus::Failed);
    gs.scriptFailure(eng::GsCall::Open, GsStatus::NotSignedIn);
    EXPECT_EQ(loadCloud(gs).openStatus, GsStatus::NotSignedIn);
    // Five calls, five notices: an open that works is silent and leaves the telling to the commit
    // or read after it, while a failed open speaks for itself.
    EXPECT_EQ(screen.notices, (std::vector<std::string>{
                                  "No saved game in the cloud yet",
                                  "Saved to the cloud",
                                  "Loaded from the cloud",
                                  "Saving to the cloud failed: the saved-games store could not be used",
                                  "The saved game could not be opened: you are not signed in",
                              }));
    // Asked of noticeText directly, as no call above ends in a refused read.
    EXPECT_EQ(eng::noticeText({eng::GsSavedGameStep::Read, GsStatus::InvalidArgument}),
              "Loading from the cloud failed: the request was refused");
}

TEST(GameServices, ACancelledListenerHearsNothingButTheWorkIsDone) {
    eng::Log log;
    eng::GameServices gs(log, {});
    signedIn(gs);
    eng::ListenerToken token;
    bool heard = false;
    gs.reportScore("board-1", 7, [&](GsStatus) { heard = true; }, token.life());
    // Cancelled after the report was asked for but before the frame that answers it. That silences
    // the callback only; the score of 7 is still stored.
    token.cancel();
    gs.beginFrame();
    EXPECT_FALSE(heard);
    EXPECT_EQ(gs.bestScore("board-1"), 7);
}

}  // namespace
