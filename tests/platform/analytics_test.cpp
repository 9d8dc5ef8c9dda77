/*
 * Drives the analytics client against a log file in a temporary folder, then reads that file back
 * to check what was written. The clients that write live in an inner block, because their
 * destruction ends the session and the file is read only afterwards. The cases cover record order
 * and typed properties, turning the file over at a size limit, refused starts and keeping the key
 * out of all output, and recovery from a half-written last line.
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services_temp_dir.h"

namespace {

using eng::AnalyticsProperties;
using eng::AnalyticsValue;

TEST(Analytics, EventsComeBackInOrderWithOrderedProperties) {
    td_test::TempDir tmp;
    const auto file = tmp / "analytics.jsonl";
    eng::Log log;
    {
        eng::Analytics a(log, file);
        EXPECT_FALSE(a.exists());
        EXPECT_FALSE(a.logEvent("early"));  // before start: ignored
        ASSERT_TRUE(a.start("0123456789abcdef0123456789abcdef"));
        EXPECT_TRUE(a.exists());
        EXPECT_TRUE(a.setUserId("device-1"));
        // Integers, strings and a float are mixed on purpose: the comparison after reading back
        // needs each value to keep its type as well as its place in the list.
        const AnalyticsProperties props = {{"Level_number", 5},          {"Difficulty", std::string("Medium")},
                                           {"attempts_gameover", 2},     {"AdsType", std::string("Rewarded")},
                                           {"Ratio", 0.7f},              {"CompletionState", std::string("SKIPPED")}};
        EXPECT_TRUE(a.logEvent("VornAdsScene", props));
        EXPECT_TRUE(a.addUserProperty("Total_Rewarded_Ads_Count_Skipped"));
        EXPECT_TRUE(a.addUserProperty("Total_Rewarded_Ads_Count_Skipped"));
        EXPECT_TRUE(a.setUserProperty("name", std::string("x")));
        EXPECT_FALSE(a.addUserProperty("name"));  // a string cannot be added to
        // Two adds with no amount given make 2, so each counts for 1 and a property not yet set
        // starts from nothing.
        EXPECT_EQ(a.userProperty("Total_Rewarded_Ads_Count_Skipped"), AnalyticsValue(2));
        a.applicationPause(true);
        a.applicationPause(true);  // one end per session
        a.applicationPause(false);
        EXPECT_TRUE(a.logEvent("LevelBegin"));
    }  // shutdown ends the session

    const auto records = eng::readAnalyticsLog(file);
    std::vector<std::string> names;
    for (const auto& r : records) names.push_back(r.type + ":" + r.name);
    // The refused calls, the event before start and the add to a string property, leave no record.
    // The first pause writes session_end, the repeated one nothing, and the resume a new
    // session_start.
    EXPECT_EQ(names, (std::vector<std::string>{"event:session_start", "user_id:device-1", "event:VornAdsScene",
                                               "user_property_add:Total_Rewarded_Ads_Count_Skipped",
                                               "user_property_add:Total_Rewarded_Ads_Count_Skipped",
                                               "user_property_set:name", "event:session_end", "event:session_start",
                                               "event:LevelBegin", "event:session_end"}));
    // Stops here on a wrong count, since the lines below index into the records.
    ASSERT_EQ(records.size(), 10u);
    const AnalyticsProperties expected = {{"Level_number", 5},      {"Difficulty", std::string("Medium")},
                                          {"attempts_gameover", 2}, {"AdsType", std::string("Rewarded")},
                                          {"Ratio", 0.7f},          {"CompletionState", std::string("SKIPPED")}};
    EXPECT_EQ(records[2].properties, expected);
    EXPECT_EQ(records[2].user, "device-1");
    // An add is logged as its step of 1, not as the running total, which had reached 2 by the end.
    EXPECT_EQ(records[3].value, AnalyticsValue(1));
}

// Years of play do not fill the disk: past its size the file becomes the
// older one (the one before that goes) and a new file begins, so the log
// holds the latest lines in one or two files, whole lines each, in order.
TEST(Analytics, TheLogIsTurnedOverAtItsSizeKeepingTheFileBefore) {
    td_test::TempDir tmp;
    const auto file = tmp / "analytics.jsonl";
    const auto older = tmp / "analytics.jsonl.1";
    eng::Log log;
    eng::AnalyticsOptions options;
    // Without session records every line is one of the numbered events, which the arithmetic on
    // names below relies on.
    options.sessionEvents = false;
    options.rotateAtBytes = 1000;
    {
        eng::Analytics a(log, file);
        ASSERT_TRUE(a.start("0123456789abcdef0123456789abcdef", options));
        EXPECT_EQ(a.olderFile(), older);
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(a.logEvent("Event" + std::to_string(i), {{"n", i}}));
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) files.push_back(entry.path().filename());
    // A directory iterator gives entries in no set order, so the names are sorted before
    // comparing.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"analytics.jsonl", "analytics.jsonl.1"}));
    EXPECT_LE(std::filesystem::file_size(file), 1000u);
    EXPECT_LE(std::filesystem::file_size(older), 1000u);
    std::vector<eng::AnalyticsRecord> lines = eng::readAnalyticsLog(older);
    const std::vector<eng::AnalyticsRecord> newer = eng::readAnalyticsLog(file);
    lines.insert(lines.end(), newer.begin(), newer.end());
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines.back().name, "Event199");
    // The surviving lines must be the last ones without a gap. With 30 lines left, index 1 must be
    // Event171 (200 - 30 + 1) and index 29 Event199.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].name, "Event" + std::to_string(200 - lines.size() + i)) << i;

    // A log an older build let grow is turned over as the client starts.
    std::ofstream(file, std::ios::binary | std::ios::app) << std::string(5000, ' ') << "\n";
    {
        eng::Analytics a(log, file);
        ASSERT_TRUE(a.start("0123456789abcdef0123456789abcdef", options));
        ASSERT_TRUE(a.logEvent("After"));
    }
    // The older file was at most 1000 bytes before, so this size shows the padded log replaced it
    // whole.
    EXPECT_GT(std::filesystem::file_size(older), 5000u);
    ASSERT_EQ(eng::readAnalyticsLog(file).size(), 1u);
    EXPECT_EQ(eng::readAnalyticsLog(file)[0].name, "After");
}

TEST(Analytics, TheApiKeyIsNeverWrittenAndBadStartsLeaveTheClientAbsent) {
    td_test::TempDir tmp;
    const auto file = tmp / "analytics.jsonl";
    const std::string key = "feedfacefeedfacefeedfacefeedface";
    eng::Log log;
    {
        eng::Analytics a(log, file);
        EXPECT_FALSE(a.start(""));
        EXPECT_FALSE(a.start("has spaces in it"));
        EXPECT_FALSE(a.exists());
        EXPECT_FALSE(a.setUserId("x"));
        ASSERT_TRUE(a.start(key, {.ownLogging = true}));
        // Makes the next setUserId return false while the client stays started, so the event after
        // it is still accepted.
        a.setUserIdFails(true);
        EXPECT_FALSE(a.setUserId("device-1"));  // reported, and the client goes on
        EXPECT_TRUE(a.logEvent("LevelBegin"));
    }
    std::ifstream in(file);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text.find(key), std::string::npos);
    // The client's own logging is on for this run, so its messages are searched for the key too.
    for (const auto& e : log.entries()) EXPECT_EQ(e.text.find(key), std::string::npos) << e.text;
    EXPECT_TRUE(log.contains("Analytics: event LevelBegin"));  // own logging on here

    // The parent folder does not exist, so even a key accepted above cannot start the client.
    eng::Analytics b(log, tmp / "missing-folder" / "analytics.jsonl");
    EXPECT_FALSE(b.start(key));
    EXPECT_FALSE(b.exists());
}

TEST(Analytics, ALineCutShortByACrashIsSkippedAndTheNextRunGoesOn) {
    td_test::TempDir tmp;
    const auto file = tmp / "analytics.jsonl";
    eng::Log log;
    {
        eng::Analytics a(log, file);
        ASSERT_TRUE(a.start("k", {.sessionEvents = false}));
        a.logEvent("one", {{"text", std::string("quote \" and \n newline")}});
    }
    // The fragment has no newline at its end. The next run must not join its first record to it,
    // or "two" would be lost with the broken line.
    std::ofstream(file, std::ios::app) << "{\"type\":\"event\",\"na";
    {
        eng::Analytics a(log, file);
        ASSERT_TRUE(a.start("k", {.sessionEvents = false}));
        a.logEvent("two");
    }
    const auto records = eng::readAnalyticsLog(file);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "one");
    EXPECT_EQ(records[1].name, "two");
    // The quote and the newline inside the text must be escaped on writing, as a raw newline would
    // split the record over two lines.
    EXPECT_EQ(records[0].properties[0].value, AnalyticsValue(std::string("quote \" and \n newline")));
}

}  // namespace
