/*
 * Checks how the advertising client answers its requests. A call to initialize, load or show only
 * queues an answer; beginFrame delivers it later, either called by hand or through the headless
 * driver's steps. Scripted outcomes decide whether an advert loads and after how many frames, and
 * a show needs an advert loaded before it. The later tests cover answers whose listener has gone
 * and callbacks that throw.
 */
#include "platform/ads.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace {

// What a listener heard, in order.
struct Heard {
    // The callbacks below hold a pointer to this object and, by default, an empty life, so a Heard
    // must outlive the answers it waits for.
    std::vector<std::string> lines;
    eng::AdsLoadListener load(eng::ListenerLife life = {}) {
        return {life, [this](const std::string& p) { lines.push_back("loaded " + p); },
                [this](const std::string& p, eng::AdsLoadError, const std::string&) { lines.push_back("load failed " + p); }};
    }
    eng::AdsShowListener show(eng::ListenerLife life = {}) {
        return {life, [this](const std::string& p) { lines.push_back("start " + p); },
                [this](const std::string& p) { lines.push_back("click " + p); },
                [this](const std::string& p, eng::AdsShowCompletion c) {
                    // The completion is written out as a word, so one list of strings can pin both
                    // the order of the callbacks and their result.
                    lines.push_back("complete " + p + (c == eng::AdsShowCompletion::Skipped     ? " skipped"
                                                       : c == eng::AdsShowCompletion::Completed ? " completed"
                                                                                                : " unknown"));
                },
                [this](const std::string& p, eng::AdsShowError e, const std::string&) {
                    // Only NotReady gets a suffix. A show refused for another reason, such as an
                    // unsupported client, reads as plain "show failed" and the advert's name.
                    lines.push_back("show failed " + p + (e == eng::AdsShowError::NotReady ? " not ready" : ""));
                }};
    }
};

// Support has to be switched on before initialize, and the answer arrives with the first
// beginFrame. An ASSERT that fails here leaves only this helper; the calling test runs on.
void startedClient(eng::Ads& ads) {
    ads.setSupported(true);
    bool done = false;
    ads.initialize("1234567", false, {{}, [&] { done = true; }, {}});
    ads.beginFrame();
    ASSERT_TRUE(done);
    ASSERT_TRUE(ads.isInitialized());
}

TEST(Ads, APlayersRunIsNotSupportedAndEveryRequestStillGetsOneAnswer) {
    eng::Log log;
    // Built without a flag, the client counts as unsupported, which is the state this test is
    // about.
    eng::Ads ads(log);
    EXPECT_FALSE(ads.isSupported());
    Heard heard;
    bool initFailed = false;
    ads.initialize("1234567", false, {{}, {}, [&](eng::AdsInitError e, const std::string&) {
                                          initFailed = e == eng::AdsInitError::NotSupported;
                                      }});
    // Neither request waits for initialize to succeed; both are queued and get their failure in
    // the next frame, in the order they were made.
    ads.load("Android_Rewarded", heard.load());
    ads.show("Android_Rewarded", heard.show());
    EXPECT_TRUE(heard.lines.empty());  // never inside the call
    ads.beginFrame();
    EXPECT_TRUE(initFailed);
    EXPECT_FALSE(ads.isInitialized());
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"load failed Android_Rewarded", "show failed Android_Rewarded"}));
}

TEST(Ads, AScriptedAdvertFailsToLoadThenLoadsAndShows) {
    eng::Log log;
    eng::Ads ads(log);
    startedClient(ads);
    // Load outcomes are used up one per load, in the order given here. The number is the count of
    // beginFrame calls until the answer: the first load fails on the second frame, the second
    // succeeds on the third.
    ads.scriptLoad(eng::AdsOutcome::fail(2));
    ads.scriptLoad(eng::AdsOutcome::ok(3));
    ads.scriptShow(eng::AdsOutcome::shown(eng::AdsShowCompletion::Skipped));
    Heard heard;

    ads.load("Android_Interstitial", heard.load());
    ads.beginFrame();
    EXPECT_TRUE(heard.lines.empty());  // due in two frames
    ads.beginFrame();
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"load failed Android_Interstitial"}));

    ads.show("Android_Interstitial", heard.show());  // nothing loaded: fails, and uses no script
    // This load takes the second script, ok(3). Of the three frames that follow, the first also
    // brings the failed show, and the third brings "loaded".
    ads.load("Android_Interstitial", heard.load());
    ads.beginFrame();
    EXPECT_EQ(heard.lines.back(), "show failed Android_Interstitial not ready");
    ads.beginFrame();
    ads.beginFrame();
    EXPECT_EQ(heard.lines.back(), "loaded Android_Interstitial");

    ads.show("Android_Interstitial", heard.show());
    ads.beginFrame();
    // One frame delivers both the start and the completion of the show. The Skipped outcome is
    // still there to use because the earlier show, with nothing loaded, did not consume it.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"load failed Android_Interstitial",
                                                     "show failed Android_Interstitial not ready",
                                                     "loaded Android_Interstitial", "start Android_Interstitial",
                                                     "complete Android_Interstitial skipped"}));
    // Requests are recorded when they are made, whatever comes of them, so the show that was not
    // ready is listed too.
    EXPECT_EQ(ads.requests(), (std::vector<std::string>{"initialize 1234567", "load Android_Interstitial",
                                                        "show Android_Interstitial", "load Android_Interstitial",
                                                        "show Android_Interstitial"}));
    // The shown advert is used up.
    ads.show("Android_Interstitial", heard.show());
    ads.beginFrame();
    EXPECT_EQ(heard.lines.back(), "show failed Android_Interstitial not ready");
}

// A component that asks for adverts and records their answers in itself.
struct AdvertUser : eng::Component {
    // Points to a list that outlives the component, so an answer that reached a destroyed one
    // would still leave a trace for the test to see.
    std::vector<std::string>* outside = nullptr;
    int answers = 0;
    void ask(eng::Ads& ads) {
        // Passing *this as the listener's life ties the answer to the component. The callbacks
        // capture `this`, which would dangle if they ran after its object was destroyed.
        ads.load("Android_Rewarded", {*this, [this](const std::string&) { ++answers; outside->push_back("answered"); },
                                      [this](const std::string&, eng::AdsLoadError, const std::string&) { ++answers; }});
    }
};

TEST(Ads, AnAnswerDueAfterItsComponentsObjectIsDestroyedIsDropped) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    // The second argument makes the client supported from the start, so initialize succeeds here
    // without a call to setSupported.
    auto& ads = rt.setService(std::make_unique<eng::Ads>(rt.log(), true));
    ads.initialize("1", false, {});
    driver.step();
    ASSERT_TRUE(ads.isInitialized());

    std::vector<std::string> heard;
    eng::Node& kept = rt.createNode("kept");
    auto& keeper = kept.addComponent<AdvertUser>();
    keeper.outside = &heard;
    eng::Node& gone = rt.createNode("gone");
    auto& goner = gone.addComponent<AdvertUser>();
    goner.outside = &heard;

    // Both answers are due in the third frame, while the second node goes at the end of the first.
    // Its answer therefore comes due when there is nobody left to hear it.
    ads.scriptLoad(eng::AdsOutcome::ok(3));
    ads.scriptLoad(eng::AdsOutcome::ok(3));
    keeper.ask(ads);
    goner.ask(ads);
    rt.destroy(gone);  // requested now; gone at the end of this frame
    driver.run(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"answered"}));
    EXPECT_EQ(keeper.answers, 1);
    // The dropped answer has left the queue as well; it does not stay behind as pending.
    EXPECT_EQ(ads.pending(), 0u);

    // A token held by plain code: cancelling it drops the answer too.
    eng::ListenerToken token;
    int tokenAnswers = 0;
    ads.load("iOS_Rewarded", {token.life(), [&](const std::string&) { ++tokenAnswers; }, {}});
    // Cancelled after the request but before any frame, so the answer is still waiting at that
    // moment.
    token.cancel();
    driver.run(2);
    EXPECT_EQ(tokenAnswers, 0);
}

}  // namespace

namespace {

// An answer whose callback fails (a reference it follows is gone) is logged;
// the other answers due in that frame still arrive and the frame goes on.
// The advertising and the game-services clients share the late answers.
TEST(LateAnswers, ACallbackThatFailsIsLoggedAndTheOthersAndTheFrameGoOn) {
    // Counts frames from inside the scene: three steps must give three, which shows that a failing
    // callback did not cut the frame short before the components ran.
    struct Ticker : eng::Component {
        int frames = 0;
        void onFrame() override { ++frames; }
    };
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    auto& ticker = rt.createNode("ticker").addComponent<Ticker>();
    auto& ads = rt.service<eng::Ads>();
    auto& gs = rt.service<eng::GameServices>();
    ads.setSupported(true);
    std::vector<std::string> heard;
    auto fails = [] { throw eng::RefError("dereferenced a reference to an object that is gone"); };
    // The failing callback is registered ahead of the good one for each client, so the good one is
    // heard only if delivery goes on after the exception.
    ads.initialize("1234567", false, {{}, fails, {}});
    ads.initialize("1234567", false, {{}, [&] { heard.push_back("ads"); }, {}});
    gs.activate();
    gs.signIn([&](eng::GsStatus) { fails(); });
    gs.signIn([&](eng::GsStatus) { heard.push_back("signed in"); });
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(driver.step());
    EXPECT_EQ(heard, (std::vector<std::string>{"ads", "signed in"}));
    EXPECT_EQ(ticker.frames, 3);
    // The log line carries the exception's own text after the client's name, and each failure is
    // logged once, not again in later frames.
    EXPECT_EQ(rt.log().count("an answer of the advertising client failed: dereferenced"), 1u);
    EXPECT_EQ(rt.log().count("an answer of the game-services client failed: dereferenced"), 1u);
}

}  // namespace
