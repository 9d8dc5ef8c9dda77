// The services' screens of the window, on their own: what opens them, what
// closes them, what a card answers, and what they add to a frame. No window
// is needed: the screens read their own input and draw into the frame.
#include "platform/desktop/service_screens.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/headless.h"
#include "platform/sprites.h"
#include "tests/platform/services_temp_dir.h"

namespace {

using eng::AdsFormat;
using eng::AdsShowCompletion;
using eng::desktop::ServiceScreens;
using Kind = ServiceScreens::Kind;

// The screens serve as a service of the runtime and as the presenter for adverts and for game
// services alike, so what either asks to show lands in one place. A test starts signed in, with no
// screen open.
class ServiceScreensTest : public ::testing::Test {
protected:
    // The lambda that fills the options reads dir_ while rt_ is being built, which works only
    // because dir_ is declared, and so constructed, before rt_.
    ServiceScreensTest()
        : rt_([this] {
              eng::HeadlessOptions o;
              o.dataDir = dir_.path();
              o.adsSupported = true;
              return o;
          }()),
          driver_(rt_) {
        // The runtime takes over the unique_ptr; screens_ is a borrowed pointer to the service it
        // now holds.
        screens_ = &rt_.setService(std::make_unique<ServiceScreens>(rt_));
        ads().setPresenter(screens_);
        ads().startWithoutNetwork();
        services().setPresenter(screens_);
        services().signIn();
        // Signing in is answered in a later frame, never inside the call. Without this step a test
        // would begin signed out, and a board asked for then opens no screen.
        driver_.step();
    }

    eng::Ads& ads() { return rt_.service<eng::Ads>(); }
    eng::GameServices& services() { return rt_.service<eng::GameServices>(); }
    ServiceScreens& screens() { return *screens_; }

    // Goes to the screens' own input, not the runtime's. The step after the press lets one frame
    // see the key down, and the step after the release lets the next see it up, so a following tap
    // is a new press. A tap therefore costs two frames.
    void tapKeyOnScreens(eng::Key k) {
        screens().input().pressKey(k);
        driver_.step();
        screens().input().releaseKey(k);
        driver_.step();
    }
    // The mouse is moved first so that the press lands on p, which is in the same screen pixels as
    // the panel and close boxes. It takes two frames, like a tap.
    void clickOnScreens(eng::Vec2 p) {
        screens().input().moveMouse(p);
        screens().input().pressMouse(0);
        driver_.step();
        screens().input().releaseMouse(0);
        driver_.step();
    }

    // A shown advert of `placement`, answered into `answer`.
    void show(const char* placement, std::optional<AdsShowCompletion>& answer, bool& failed) {
        // An advert has to be loaded before it is shown. A failed ASSERT here leaves only this
        // helper, and the calling test runs on.
        eng::AdsLoadListener load;
        bool loaded = false;
        load.onLoaded = [&](const std::string&) { loaded = true; };
        ads().load(placement, load);
        ASSERT_TRUE(driver_.runUntil([&] { return loaded; }, 5));
        eng::AdsShowListener show;
        // The listener keeps references to the caller's answer and failed after this helper
        // returns, so both must outlive the card. A test that shows a second card must reset the
        // answer first, or the check below takes it for a second reply.
        show.onComplete = [&answer](const std::string&, AdsShowCompletion c) {
            EXPECT_FALSE(answer) << "answered twice";
            answer = c;
        };
        show.onFailed = [&failed](const std::string&, eng::AdsShowError, const std::string&) { failed = true; };
        ads().show(placement, show);
        // Returns with the card open and normally not yet answered, so the callers' timings count
        // from about its first frame.
        ASSERT_TRUE(driver_.runUntil([&] { return screens().open() == Kind::Advert; }, 5));
    }

    // The order of these members matters: the directory is made before the runtime that keeps its
    // data there and removed after it, and the driver is built on a finished runtime.
    td_test::TempDir dir_;
    eng::HeadlessRuntime rt_;
    eng::HeadlessDriver driver_;
    ServiceScreens* screens_ = nullptr;
};

TEST_F(ServiceScreensTest, ABoardClosesByEscapeByItsCloseButtonOrByAClickOutsideButNotByAClickOnIt) {
    enum class Way { Escape, CloseButton, ClickOutside };
    for (Way way : {Way::Escape, Way::CloseButton, Way::ClickOutside}) {
        SCOPED_TRACE(static_cast<int>(way));
        services().showLeaderboard("board");
        ASSERT_EQ(screens().open(), Kind::Leaderboard);
        EXPECT_TRUE(screens().holdsInput());
        const eng::desktop::ScreenBox panel = screens().panelBox();
        // A quarter of a 1024 by 768 screen is 196608 square pixels; the panel must be larger than
        // that.
        EXPECT_GT(panel.width * panel.height, 0.25f * 1024 * 768) << "it covers a clear part of the screen";
        clickOnScreens(panel.center());
        EXPECT_EQ(screens().open(), Kind::Leaderboard) << "a click on the panel leaves it open";
        switch (way) {
            case Way::Escape: tapKeyOnScreens(eng::Key::Escape); break;
            case Way::CloseButton: clickOnScreens(screens().closeBox().center()); break;
            // Only x is outside: 5 pixels left of the panel's edge, with y 10 pixels below its top
            // and so still level with it.
            case Way::ClickOutside: clickOnScreens({panel.x - 5.0f, panel.y + 10.0f}); break;
        }
        EXPECT_EQ(screens().open(), Kind::None);
        EXPECT_FALSE(screens().holdsInput());
    }
    services().showAchievements();
    EXPECT_EQ(screens().open(), Kind::Achievements);
    tapKeyOnScreens(eng::Key::Escape);
    EXPECT_EQ(screens().open(), Kind::None);
}

TEST_F(ServiceScreensTest, ARewardedCardCompletesAtTheEndOfItsCountdownAndIsSkippedWhenClosedEarly) {
    ads().setPlacementFormat("rewarded", AdsFormat::Rewarded);
    ads().setCardTexts({"a tip"});
    std::optional<AdsShowCompletion> answer;
    bool failed = false;
    show("rewarded", answer, failed);
    EXPECT_TRUE(screens().closeShown()) << "a rewarded card may be closed at once";
    // Stops half a second short of the countdown's end, to show that the reward is not answered
    // early; the wait below then sees it through.
    driver_.runFor(ServiceScreens::kAdvertSeconds - 0.5f);
    EXPECT_EQ(screens().open(), Kind::Advert);
    EXPECT_FALSE(answer);
    ASSERT_TRUE(driver_.runUntil([&] { return answer.has_value(); }, 60));
    EXPECT_EQ(*answer, AdsShowCompletion::Completed);
    EXPECT_EQ(screens().open(), Kind::None);

    answer.reset();
    show("rewarded", answer, failed);
    driver_.runFor(1.0f);
    clickOnScreens(screens().closeBox().center());
    ASSERT_TRUE(driver_.runUntil([&] { return answer.has_value(); }, 3));
    EXPECT_EQ(*answer, AdsShowCompletion::Skipped);
    // Runs past the point where the closed card's countdown would have ended. Were it still
    // counting, it would answer Completed on top of Skipped, and the listener in show would report
    // the second answer.
    driver_.runFor(ServiceScreens::kAdvertSeconds);
    EXPECT_FALSE(failed);
}

TEST_F(ServiceScreensTest, AnInterstitialCardCanOnlyBeClosedAfterItsFirstSeconds) {
    std::optional<AdsShowCompletion> answer;
    bool failed = false;
    show("never-described", answer, failed);  // shown as interstitial
    EXPECT_FALSE(screens().closeShown());
    // A press made too early is dropped, not kept for later: the card is still open after the
    // whole waiting time below, and it takes a new Escape to close it.
    tapKeyOnScreens(eng::Key::Escape);
    EXPECT_EQ(screens().open(), Kind::Advert) << "too early to close";
    driver_.runFor(ServiceScreens::kInterstitialCloseSeconds);
    EXPECT_TRUE(screens().closeShown());
    tapKeyOnScreens(eng::Key::Escape);
    ASSERT_TRUE(driver_.runUntil([&] { return answer.has_value(); }, 3));
    // Closing an interstitial counts as Skipped even once its close button is offered; Completed
    // is not given for the part that was seen.
    EXPECT_EQ(*answer, AdsShowCompletion::Skipped);
}

TEST_F(ServiceScreensTest, ACardThatCannotBeShownIsAFailedShowNotAnAnsweredOne) {
    // Boards asked for faster than anyone closes them fill the queue; an
    // advert asked for behind them is never shown, so it must not answer as
    // shown (every answered show pays the reward).
    for (int i = 0; i < 20; ++i) services().showLeaderboard("board");
    ads().setPlacementFormat("rewarded", AdsFormat::Rewarded);
    eng::AdsLoadListener load;
    bool loaded = false;
    load.onLoaded = [&](const std::string&) { loaded = true; };
    ads().load("rewarded", load);
    ASSERT_TRUE(driver_.runUntil([&] { return loaded; }, 5));
    // Counters rather than flags, so that a show answered twice would not pass for one answered
    // once.
    int completed = 0, failed = 0;
    eng::AdsShowListener show;
    show.onComplete = [&](const std::string&, AdsShowCompletion) { ++completed; };
    show.onFailed = [&](const std::string&, eng::AdsShowError, const std::string&) { ++failed; };
    ads().show("rewarded", show);
    driver_.run(5);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(failed, 1);
    while (screens().open() != Kind::None) screens().close();
    // Longer than a card's whole countdown. Had the advert stayed waiting behind the boards,
    // closing them would have opened it, and it would have completed by now.
    driver_.runFor(ServiceScreens::kAdvertSeconds + 1.0f);
    EXPECT_EQ(completed, 0) << "the card was never shown";
}

TEST_F(ServiceScreensTest, ACardHoldsInputFromTheFrameItIsAskedFor) {
    // A press in the frame after the one that asked for the advert must
    // reach the card, not the scene under it.
    ads().setPlacementFormat("rewarded", AdsFormat::Rewarded);
    eng::AdsLoadListener load;
    bool loaded = false;
    load.onLoaded = [&](const std::string&) { loaded = true; };
    ads().load("rewarded", load);
    ASSERT_TRUE(driver_.runUntil([&] { return loaded; }, 5));
    // No frame is stepped between this call and the checks, so the card has to be open, and
    // holding input, by the time show returns. The empty listener is allowed: nobody needs to hear
    // the answer.
    ads().show("rewarded", {});
    EXPECT_EQ(screens().open(), Kind::Advert);
    EXPECT_TRUE(screens().holdsInput());
}

TEST_F(ServiceScreensTest, ACardsCountdownStandsStillWhileTheApplicationIsPaused) {
    ads().setPlacementFormat("rewarded", AdsFormat::Rewarded);
    std::optional<AdsShowCompletion> answer;
    bool failed = false;
    show("rewarded", answer, failed);
    driver_.runFor(1.0f);
    rt_.applicationPause(true);  // the window minimised
    driver_.runFor(30.0f);
    EXPECT_EQ(screens().open(), Kind::Advert) << "nobody watched it";
    EXPECT_FALSE(answer);
    // One second was watched before the pause, so that is all the countdown may have lost; the 0.1
    // leaves room for the frame or so around the opening.
    EXPECT_NEAR(screens().advertSecondsLeft(), ServiceScreens::kAdvertSeconds - 1.0f, 0.1f);
    rt_.applicationPause(false);
    // With the second already watched, this brings the total to half a second short of
    // kAdvertSeconds. If any real part of the pause had counted, the answer would be here already.
    driver_.runFor(ServiceScreens::kAdvertSeconds - 1.5f);
    EXPECT_FALSE(answer);
    ASSERT_TRUE(driver_.runUntil([&] { return answer.has_value(); }, 60));
    EXPECT_EQ(*answer, AdsShowCompletion::Completed);

    // An interstitial card opened while paused cannot be closed until it has
    // been seen for its first seconds.
    answer.reset();
    rt_.applicationPause(true);
    // Loading and opening go on during a pause; only the card's clock stands still. The ten
    // seconds that follow therefore bring the close button no nearer.
    show("never-described", answer, failed);
    driver_.runFor(10.0f);
    rt_.applicationPause(false);
    EXPECT_FALSE(screens().closeShown());
    driver_.runFor(ServiceScreens::kInterstitialCloseSeconds + 0.1f);
    EXPECT_TRUE(screens().closeShown());
    EXPECT_FALSE(failed);
}

TEST_F(ServiceScreensTest, HundredsOfAchievementsArePagedAndLongNamesStayInsideThePanel) {
    // The names cannot fit on one line: by the estimate below, 200 letters at the smallest allowed
    // height of 12 pixels are 200 * 12 * 0.56 = 1344 pixels wide, more than the 1024 of the
    // screen.
    for (int i = 0; i < 300; ++i)
        services().describeAchievement("a" + std::to_string(i), "Achievement " + std::to_string(i) + std::string(200, 'W'),
                                       std::string(3000, 'w'));
    services().describeLeaderboard("board", std::string(500, 'L'));
    services().showAchievements();
    const eng::desktop::ScreenBox panel = screens().panelBox();
    // Draws the open page into a fresh frame, checks that each text in it is readable and inside
    // the panel, and returns how many achievements the page lists.
    auto rowsShown = [&] {
        eng::RenderFrame frame;
        screens().addTo(frame);
        int rows = 0;
        for (const eng::TextDraw& t : frame.texts) {
            // True, and so worth 1, when the text starts with the prefix. The space at its end
            // keeps a heading such as "Achievements" from counting as a row.
            rows += t.text.rfind("Achievement ", 0) == 0;
            // A line's letters, about kGlyphWidth of its height each, end inside the panel.
            const float px = t.scale.x * eng::kTextLineHeight;
            EXPECT_GE(px, 12.0f) << "readable: " << t.text.substr(0, 20);
            int glyphs = 0;
            // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and
            // are passed over, so a three-byte ellipsis is one glyph.
            for (unsigned char c : t.text) glyphs += (c & 0xC0) != 0x80;
            const float width = static_cast<float>(glyphs) * px * 0.56f, x = t.transform.position.x;
            // Finds the left edge from the anchor. A text 100 wide at x = 300 starts at 300 when
            // anchored left, at 200 when anchored right and at 250 otherwise.
            const float left = t.anchor == eng::TextAnchor::MiddleLeft    ? x
                               : t.anchor == eng::TextAnchor::MiddleRight ? x - width
                                                                          : x - width * 0.5f;
            EXPECT_GE(left, panel.x) << t.text.substr(0, 20);
            EXPECT_LE(left + width, panel.x + panel.width) << t.text.substr(0, 20);
        }
        return rows;
    };
    const int firstPage = rowsShown();
    EXPECT_GE(firstPage, 30) << "a page lists many";
    EXPECT_LT(firstPage, 300);
    // The rest are a page away: the wheel or the arrow keys turn pages.
    int seen = firstPage;
    // With at least 30 rows on a page, ten pages would do; the limit of 20 only stops the loop if
    // the pages do not turn. Rows are counted, not told apart.
    for (int page = 0; page < 20 && seen < 300; ++page) {
        tapKeyOnScreens(eng::Key::Right);
        seen += rowsShown();
    }
    EXPECT_EQ(seen, 300) << "every achievement is listed on some page";
    screens().close();

    services().showLeaderboard("board");
    // Called for the checks inside it, here on the board's title of 500 letters; the row count
    // does not matter.
    rowsShown();
}

TEST_F(ServiceScreensTest, AScreenAskedForWhileAnotherIsOpenOpensAfterIt) {
    services().showLeaderboard("board");
    services().showAchievements();
    EXPECT_EQ(screens().open(), Kind::Leaderboard);
    // Closing opens the next screen in the same call, with no frame between, so there is no moment
    // at which input could fall through to the scene.
    screens().close();
    EXPECT_EQ(screens().open(), Kind::Achievements);
    screens().close();
    EXPECT_EQ(screens().open(), Kind::None);
}

TEST_F(ServiceScreensTest, ANoticeShowsWithoutHoldingInputAndGoesByItself) {
    screens().presentSavedGameOutcome({eng::GsSavedGameStep::Commit, eng::GsStatus::Success});
    EXPECT_EQ(screens().notice(), "Saved to the cloud");
    EXPECT_FALSE(screens().holdsInput());
    // A successful open neither replaces nor clears the notice before it.
    screens().presentSavedGameOutcome({eng::GsSavedGameStep::Open, eng::GsStatus::Success});
    EXPECT_EQ(screens().notice(), "Saved to the cloud") << "an open that worked says nothing";
    driver_.runFor(ServiceScreens::kNoticeSeconds + 0.1f);
    EXPECT_EQ(screens().notice(), "");
}

TEST_F(ServiceScreensTest, WhatIsShowingIsOnePassOverTheFrameInScreenPixels) {
    eng::RenderFrame frame;
    screens().addTo(frame);
    EXPECT_TRUE(frame.overlays.empty()) << "nothing showing, nothing added";

    services().describeLeaderboard("board", "Level 3 Hard");
    services().showLeaderboard("board");
    // The same frame is used again, so a count of one overlay also shows that the call with
    // nothing open left none behind.
    screens().addTo(frame);
    ASSERT_EQ(frame.overlays.size(), 1u);
    const eng::CameraPass& pass = frame.overlays[0];
    // The pass's camera maps one unit to one pixel with no offset: the point (100, 200) lands on
    // pixel (100, 200).
    const eng::Vec3 at = pass.camera.toScreen({100, 200, 0});
    EXPECT_NEAR(at.x, 100.0f, 1e-3f);
    EXPECT_NEAR(at.y, 200.0f, 1e-3f);
    bool titled = false;
    for (const eng::TextDraw& t : frame.texts) titled |= t.text == "Level 3 Hard";
    EXPECT_TRUE(titled);
    ASSERT_FALSE(pass.items.empty());
    // Drawn first to last: the dimmed screen under the panel.
    const eng::MeshDraw* dim = frame.mesh(pass.items.front());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->size, (eng::Vec2{1024, 768}));
    // Depth must fall strictly from item to item, the farthest first. Two items at equal depth
    // would leave their order open, and fail here.
    for (std::size_t i = 1; i < pass.items.size(); ++i)
        EXPECT_LT(pass.items[i].viewDepth, pass.items[i - 1].viewDepth);
}

}  // namespace
