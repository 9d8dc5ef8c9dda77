// Device facts, web addresses, the device identifier and the random source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace {

// Checks the device facts, web address filter, stored device identifier and random generator
// through the services of a headless runtime. Each application test builds its own runtime, so the
// recorders and the log start fresh. The identifier test runs two runtimes one after the other on
// one folder, because what has to survive is on disk and not in memory. The random tests mostly
// use generators with fixed seeds, so a failure repeats on every run. The last one installs a
// scripted generator before anything has asked for the service.
TEST(ApplicationTest, HeadlessScreenAndForwardsToTheRuntime) {
    eng::HeadlessRuntime rt;
    auto& app = rt.service<eng::Application>();
    EXPECT_EQ(app.screenWidth(), 1024);
    EXPECT_EQ(app.screenHeight(), 768);
    app.setScreenSize(1920, 1080);
    EXPECT_EQ(app.screenWidth(), 1920);
    // Sizes below 1 are raised to 1, so -5 gives a height of 1 and code that divides by the height
    // never meets zero.
    app.setScreenSize(0, -5);
    EXPECT_EQ(app.screenHeight(), 1);

    app.setTargetFrameRate(60);
    EXPECT_EQ(rt.targetFrameRate(), 60);
    app.setSleepTimeout(eng::SleepTimeout::NeverSleep);
    EXPECT_EQ(app.sleepTimeout(), -1);
    EXPECT_GE(app.systemMemoryMB(), 0);
    app.quit();
    EXPECT_TRUE(rt.quitRequested());
}

// An address opens only with an http or https scheme in either case, a host after it, no user part
// before the host, and no space or line break.
TEST(ApplicationTest, OnlyWebAddressesAreOpened) {
    eng::HeadlessRuntime rt;
    auto& app = rt.service<eng::Application>();
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://www.example.com/game", true},
        {"http://example.com", true},
        {"HTTPS://Example.COM:8443/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https://user@evil.example", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nrm", false},
        {"", false},
        {"ftp://example.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(app.openURL(c.url), c.opened) << c.url;
    // The accepted addresses are recorded in call order and exactly as given, upper case, port,
    // query and fragment included.
    EXPECT_EQ(rt.headless().application().openedUrls(),
              (std::vector<std::string>{"https://www.example.com/game", "http://example.com",
                                        "HTTPS://Example.COM:8443/a?b=c#d"}));
    EXPECT_TRUE(rt.log().contains("javascript:alert(1)"));
    // Nine of the twelve cases are refused, the empty address among them, and each leaves one line
    // in the log.
    EXPECT_EQ(rt.log().count("Refused"), 9u);
}

TEST(ApplicationTest, DeviceIdentifierStaysTheSameAcrossRuns) {
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto dir = std::filesystem::path(testing::TempDir()) / ("td_device_id_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string first;
    {
        eng::HeadlessRuntime rt;
        // The folder is set before the identifier is asked for, so that it is stored there and the
        // second runtime can find it.
        rt.service<eng::Storage>().setDataDir(dir);
        first = rt.service<eng::Application>().deviceUniqueIdentifier();
    }
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    {
        // The first runtime is already destroyed here, so an equal identifier can only have come
        // from the folder.
        eng::HeadlessRuntime rt;
        rt.service<eng::Storage>().setDataDir(dir);
        EXPECT_EQ(rt.service<eng::Application>().deviceUniqueIdentifier(), first);
    }
    std::filesystem::remove_all(dir);
}

TEST(RandomTest, RangesAndTheirBounds) {
    eng::Random r(12345);
    EXPECT_EQ(r.rangeInt(5, 5), 5) << "an empty range gives its lower bound";
    // Reversed bounds count as an empty range and give the first argument; they are not swapped.
    EXPECT_EQ(r.rangeInt(7, 3), 7);
    EXPECT_EQ(r.rangeIntInclusive(4, 4), 4);
    std::set<int> seen;
    std::set<int> seenInclusive;
    // With 13 values at most, 2000 draws leave practically no chance of missing one, and the fixed
    // seed makes the result the same each time.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.rangeInt(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        seen.insert(v);
        const int w = r.rangeIntInclusive(-6, 6);
        ASSERT_GE(w, -6);
        ASSERT_LE(w, 6);
        seenInclusive.insert(w);
        const float f = r.rangeFloat(0.9f, 1.1f);
        ASSERT_GE(f, 0.9f);
        ASSERT_LE(f, 1.1f);
        // Unlike the integer draw, the float draw accepts its bounds in either order: 2 and -2
        // still give a value between -2 and 2.
        const float g = r.rangeFloat(2.0f, -2.0f);
        ASSERT_GE(g, -2.0f);
        ASSERT_LE(g, 2.0f);
    }
    EXPECT_EQ(seen.size(), 6u) << "every value of [-3, 3) comes up";
    EXPECT_EQ(seenInclusive.size(), 13u);
    // The width of this range is 4294967295, which does not fit a signed int, so the range
    // arithmetic has to be done in a wider or unsigned type.
    EXPECT_LT(r.rangeInt(INT32_MIN, INT32_MAX), INT32_MAX) << "the widest range works";
}

TEST(RandomTest, SeededSequenceIsReproducibleAndFixed) {
    eng::Random a(2024);
    eng::Random b(2024);
    std::vector<int> sa, sb;
    for (int i = 0; i < 100; ++i) {
        sa.push_back(a.rangeInt(0, 360));
        sb.push_back(b.rangeInt(0, 360));
    }
    EXPECT_EQ(sa, sb);
    // The same numbers on every platform and compiler: the generator and the
    // range arithmetic are our own, so these values hold everywhere.
    EXPECT_EQ((std::vector<int>(sa.begin(), sa.begin() + 5)), (std::vector<int>{275, 307, 321, 164, 296}));
    eng::Random c(2024);
    // This raw number ties in with the list above: 3263399915 modulo 360 is 275, the first value
    // drawn from 0 to 360.
    EXPECT_EQ(c.next(), 3263399915u);
    // This is the second draw of c, so the expected value holds only after the next() above.
    EXPECT_FLOAT_EQ(c.rangeFloat(0.9f, 1.1f), 0.983669698f);
    a.setSeed(2024);
    EXPECT_EQ(a.rangeInt(0, 360), sa[0]) << "reseeding restarts the sequence";
    eng::Random other(2025);
    EXPECT_NE(other.next(), 3263399915u);
}

// Many draws of one range at once are the draws one by one, bound after
// bound (a bound drawn before, one drawn again, ranges of one value, empty,
// the widest), and the source goes on from the same place.
TEST(RandomTest, DrawsAtOnceAreTheDrawsOneByOne) {
    const std::pair<int, int> ranges[] = {{0, 360},  {0, 360}, {0, 1},    {5, 5},       {7, 3},
                                          {-40, 41}, {0, 7},   {0, 360}, {INT32_MIN, INT32_MAX}, {0, 3}};
    // Both generators run on through all ranges and counts without a new seed, so one draw too
    // many or too few in a batch shifts everything after it.
    eng::Random single(99), batch(99);
    for (const auto& [lo, hi] : ranges)
        for (int count : {1, 2, 32, 0, 5}) {
            // One extra element holds a marker behind the requested count; it shows a write past
            // the end, also when the count is 0.
            std::vector<int> want, got(static_cast<std::size_t>(count) + 1, 12345);
            for (int i = 0; i < count; ++i) want.push_back(single.rangeInt(lo, hi));
            batch.rangeInts(lo, hi, got.data(), count);
            EXPECT_EQ(got.back(), 12345) << "nothing written past the count";
            got.pop_back();
            ASSERT_EQ(got, want) << lo << " to " << hi << ", " << count << " at once";
        }
    EXPECT_EQ(single.next(), batch.next());
}

// A test can script what the random source answers, draws at once too.
TEST(RandomTest, ScriptedSourceCanBeInstalled) {
    struct Scripted : eng::Random {
        // Only the single draw is overridden. The batch draw has to go through it, which is why
        // three draws from 4 give 4 + 4 + 4 = 12 below.
        int rangeInt(int min, int) override { return min; }
    };
    eng::HeadlessRuntime rt;
    rt.setService<eng::Random>(std::make_unique<Scripted>());
    EXPECT_EQ(rt.service<eng::Random>().rangeInt(3, 10), 3);
    int drawn[3] = {};
    rt.service<eng::Random>().rangeInts(4, 10, drawn, 3);
    EXPECT_EQ(drawn[0] + drawn[1] + drawn[2], 12);
}

}  // namespace
