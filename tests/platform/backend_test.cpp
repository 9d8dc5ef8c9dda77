// The backend contract: every service installed before the run starts, no
// replacement afterwards, and the headless recorders bounded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/headless.h"

namespace {

// Pins down how services are installed, looked up and replaced, and how the headless backend
// limits what it records. A headless runtime comes with its services in place, while a bare one
// throws on a lookup. Replacement works only until the run starts or the service is handed out;
// after that setService keeps the old one and logs it. The later tests push plays, addresses, log
// lines and draws past their limits and compare what is kept with what is counted.
TEST(Backend, TheHeadlessBackendInstallsEveryServiceAndABareRuntimeHasNone) {
    eng::HeadlessRuntime rt;
    EXPECT_TRUE(eng::missingServices(rt).empty());
    // The backend is itself registered as a service, and both ways to reach it give the same
    // object.
    EXPECT_EQ(&rt.service<eng::HeadlessBackend>(), &rt.headless());

    eng::Runtime bare;
    EXPECT_EQ(eng::missingServices(bare).size(), 12u);
    EXPECT_THROW(bare.service<eng::Audio>(), std::logic_error);
    EXPECT_TRUE(bare.log().contains("no eng::Audio service is installed"));
    // findService is the lookup for optional services: it answers null where service() logs and
    // throws.
    EXPECT_EQ(bare.findService<eng::Audio>(), nullptr);
}

// A service installed by the backend and then replaced would lose what was
// registered with it; once the run has started, or once the service has
// been handed out, the runtime refuses.
TEST(Backend, AServiceIsReplacedOnlyBeforeTheRunStartsAndBeforeItIsHandedOut) {
    struct Case {
        const char* when;
        // Runs on a fresh runtime just before the replacement is tried, to bring it into the state
        // the case names.
        std::function<void(eng::HeadlessRuntime&)> before;
        bool replaced;
    };
    const Case cases[] = {
        {"nothing has happened yet", [](eng::HeadlessRuntime&) {}, true},
        {"after the first object", [](eng::HeadlessRuntime& rt) { rt.createNode("first"); }, false},
        {"after the first frame", [](eng::HeadlessRuntime& rt) { rt.frame(16667); }, false},
        {"after the first scene",
         [](eng::HeadlessRuntime& rt) {
             rt.registerScene("S", [](eng::Runtime&) {});
             rt.loadSceneNow("S");
         },
         false},
        {"after it was handed out", [](eng::HeadlessRuntime& rt) { rt.service<eng::Random>().next(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        eng::HeadlessRuntime rt;
        c.before(rt);
        auto replacement = std::make_unique<eng::Random>(7);
        // The raw pointer is kept because ownership moves into setService. It is only compared
        // afterwards, never followed, since a refused service need not live on.
        eng::Random* offered = replacement.get();
        eng::Random& inPlace = rt.setService(std::move(replacement));
        EXPECT_EQ(&inPlace == offered, c.replaced);
        EXPECT_EQ(&rt.service<eng::Random>(), &inPlace);
        // A refusal throws nothing. The caller sees it in the returned reference, which is the old
        // service, and in this log line.
        EXPECT_EQ(rt.log().contains("is not replaced"), !c.replaced);
    }
}

TEST(Backend, AKindNotInstalledYetMayStillBeAdded) {
    struct Extra : eng::Service {
        int beginFrames = 0;
        void beginFrame() override { ++beginFrames; }
    };
    eng::HeadlessRuntime rt;
    rt.frame(16667);
    auto& extra = rt.setService(std::make_unique<Extra>());
    rt.frame(16667);
    // Of the two frames only the second came after the service was added, so beginFrame ran once.
    EXPECT_EQ(extra.beginFrames, 1);
    EXPECT_FALSE(rt.log().contains("is not replaced"));
}

// Plays its clip perFrame times on each frame, to fill the play recorder. It uses the audio source
// of its own node without a check, so the node needs one whenever perFrame is above 0.
struct Shouter : eng::Component {
    eng::AudioClipRef clip = eng::makeClip("shot", 0.1f);
    int perFrame = 0;
    void onFrame() override {
        auto* source = getComponent<eng::AudioSource>();
        for (int i = 0; i < perFrame; ++i) source->playOneShot(clip);
    }
};

TEST(Backend, TheHeadlessRecordersKeepTheNewestEntriesOnly) {
    eng::HeadlessOptions options;
    options.maxRecordedPlays = 100;
    eng::HeadlessRuntime rt(options);
    eng::HeadlessDriver driver(rt);
    eng::Node& gun = rt.createNode("Gun");
    gun.addComponent<eng::AudioSource>();
    gun.addComponent<Shouter>().perFrame = 30;
    driver.run(10);
    const eng::HeadlessAudio& audio = rt.headless().audio();
    EXPECT_EQ(audio.plays().size(), 100u);
    // 10 frames with 30 shots each make 300 plays. The total goes on counting when old entries are
    // dropped.
    EXPECT_EQ(audio.totalPlays(), 300u);
    EXPECT_EQ(audio.plays().back().frame, 10) << "the newest are kept";
    // playCount looks only at the entries still kept, so it gives 100 here and not 300.
    EXPECT_EQ(audio.playCount("shot"), 100u);

    auto& app = rt.headless().application();
    for (int i = 0; i < 1000; ++i) app.openURL("https://example.com/" + std::to_string(i));
    EXPECT_EQ(app.openedUrls().size(), eng::HeadlessApplication::kCapacity);
    EXPECT_EQ(app.openedUrls().back(), "https://example.com/999");

    rt.log().setCapacity(50);
    for (int i = 0; i < 1000; ++i) rt.log().info("line " + std::to_string(i));
    EXPECT_LE(rt.log().entries().size(), 50u);
    EXPECT_TRUE(rt.log().contains("line 999"));
    // The log may keep fewer than its 50 lines after dropping old ones, so the test checks the sum
    // of kept and dropped and not each number.
    EXPECT_EQ(rt.log().dropped() + rt.log().entries().size(), 1000u) << "what goes is counted";
    rt.log().info(std::string(100000, 'x') + "tail");
    // A long entry is cut at kMaxEntryBytes, with room for 3 bytes more, so the word at its far
    // end is lost.
    EXPECT_LE(rt.log().entries().back().text.size(), eng::Log::kMaxEntryBytes + 3);
    EXPECT_FALSE(rt.log().contains("tail"));
}

TEST(Backend, ImmediateDrawingOverTheLimitOfAFrameIsDroppedAndCounted) {
    struct Flood : eng::Component {
        std::size_t count = 0;
        void onGui() override {
            auto& d = runtime().service<eng::Drawing>();
            // A draw without a texture still takes a place in the frame, so the limit can be
            // reached without loading a picture.
            for (std::size_t i = 0; i < count; ++i) d.drawTexture({0, 0, 1, 1}, nullptr);
        }
    };
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    rt.createNode("Flood").addComponent<Flood>().count = eng::RenderFrame::kMaxImmediateDraws + 10;
    driver.step();
    EXPECT_EQ(rt.headless().drawing().guiDraws().size(), eng::RenderFrame::kMaxImmediateDraws);
    // The component asks for 10 draws more than the limit, and exactly these are reported as
    // dropped.
    EXPECT_EQ(rt.headless().drawing().lastFrame().droppedDraws, 10u);
}

TEST(Backend, TheStoresOpenTheirFilesOnlyWhenFirstUsed) {
    const auto dir = std::filesystem::path(testing::TempDir()) / ("td_backend_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        eng::HeadlessOptions options;
        options.dataDir = dir;
        eng::HeadlessRuntime rt(options);
        eng::HeadlessDriver driver(rt);
        driver.run(3);
        EXPECT_FALSE(std::filesystem::exists(dir)) << "nothing used the data folder";
        rt.service<eng::Prefs>().setInt("k", 1);
        // The file is there right after the first write, while the runtime is still alive, so it
        // does not wait for the shutdown.
        EXPECT_TRUE(std::filesystem::exists(dir / eng::Prefs::kFileName));
    }
    // The folder is removed after the block has destroyed the runtime, so its stores no longer
    // work in it.
    std::filesystem::remove_all(dir);
}

}  // namespace
