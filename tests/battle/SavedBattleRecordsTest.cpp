// The saved battle's three records as text: what is written, what is read
// back, and what is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/SavedBattle.h"
#include "playerdata/TextRecord.h"

namespace {

// The numbers here are repeated as literal text in the first test, so a change to either must be
// made in both. HealthFull is 25 on purpose apart from 20, the value a 25-field record gets, so a
// kept field and a filled-in one can be told apart. The negative money carries a sign through the
// round trip.
savedbattle::PlayerRecord samplePlayer() {
    savedbattle::PlayerRecord r;
    r.gameSpeedFloat = 2.0f;
    r.HealthCurrent = 17;
    r.MoneyCount = -35;
    r.scores = 1234;
    r.gameGlobalTime = 4321;
    r.gameTime = 0;
    r.gameCounter = 331;
    r.CountPathLevel = 3;
    // The seven entries take fields 9 to 15 of the text, zeros included, which puts currentlevel
    // at field 16.
    r.currentIndex = {4, 12, 0, 0, 0, 0, 0};
    r.currentlevel = 5;
    r.CurrentWave = 6;
    r.levelDifficultyValue = 0.7f;
    r.isFirstWave = false;
    r.isStartNextWave = true;
    r.gameLoopBusy = false;
    r.statusButtonWave = 1;
    r.labelWave = "Wave 6/15";
    r.labelInfo = "Next wave in 5 seconds";
    r.HealthFull = 25;
    return r;
}

// The floats are later compared for equality after a trip through text, so the writer must put
// down enough digits to get the same float back.
savedbattle::UnitRecord sampleUnit() {
    savedbattle::UnitRecord r;
    r.centerFloat = {1234.567f, 89.5f};
    r.position = {38.58022f, 2.796875f, -1.0f};
    r.UnitType = 7;
    r.isAnimated = true;
    r.imageName = "tank_2";
    r.flameTimeCounter = 12;
    r.flameTime = 40;
    r.flameTimeDamage = 0.35f;
    r.delayCounter = 23;
    r.delayFactorCurrent = 0.65f;
    r.Velosity = 1.4f;
    r.counterAir = 31;
    r.TargetCoordinateFloat = {1240.0f, 92.25f};
    r.MaxVelosity = 85.0f;
    r.selectedPath = 2;
    r.selectedPathRandom = 3;
    r.isAir = false;
    r.typeSourceUnit = 103;
    r.direction = -1.570796f;
    r.HealthCurrent = 412.8f;
    r.HealthFull = 1008.0f;
    return r;
}

// Its 28 values follow the leading count, which makes 29 fields. PowerCurrent__SAVE comes last, as
// field 28.
savedbattle::TowerRecord sampleTower() {
    savedbattle::TowerRecord r;
    r.UpgradeStage = 2;
    r.centerFloat = {512.0f, 700.5f};
    r.position = {16.0f, 21.89063f, -4.0f};
    r.UnitType = 106;
    r.counterUpdateProgress = 0;
    r.isUpgrade = 0;
    r.maxUpdateProgress = 240;
    r.isBusy = true;
    r.isRotate = true;
    r.countTimer = 7;
    r.direction = 2.356194f;
    r.angleTower = -0.5f;
    r.spriteAngleTower = 271.5f;
    r.FireCounter = 44;
    r.currentPipe = 1;
    r.labelUpgradeStatus = "100%";
    r.typeSearchTarget = 3;
    r.MaxCounterAbilityProgress = 3000;
    r.counterAbilityProgress = 1200;
    r.MaxCounterAbility = 200;
    r.counterAbility = 150;
    r.isEnableAbility = true;
    r.FireInterval_SAVE = 135;
    r.TimeIceFlame_SAVE = 0;
    r.PowerCurrent__SAVE = 1344.0f;
    return r;
}

// The fields of a record's text.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> out;
    // Each piece is copied into a string of its own, so the result can be edited and outlives
    // `text`.
    for (auto f : textrecord::split(text)) out.emplace_back(f);
    return out;
}

// The record's text with field `i` replaced (or removed with an empty
// optional, or a field appended at the end when i is the field count).
std::string withField(const std::string& text, std::size_t i, std::optional<std::string> value) {
    // Field 0, the count, is left as it was. A test that adds or removes a field must therefore
    // set the count with a second call, unless a wrong count is what it wants to test.
    std::vector<std::string> f = fieldsOf(text);
    // This comes first because f[i] would lie past the end here. Appending needs a value; an empty
    // optional is only for removal.
    if (i == f.size()) f.push_back(*value);
    else if (value) f[i] = *value;
    else f.erase(f.begin() + static_cast<long>(i));
    return textrecord::join(f);
}

}  // namespace

TEST(SavedBattleRecords, EachRecordReadsBackEveryFieldItWrote) {
    const savedbattle::PlayerRecord player = samplePlayer();
    const std::string p = savedbattle::toText(player);
    // Spelled out in full to pin the order and the format: 2.0f is written as "2", flags as True
    // or False, and the first field counts itself along with the 25 values.
    EXPECT_EQ(p, "26|2|17|-35|1234|4321|0|331|3|4|12|0|0|0|0|0|5|6|0.7|False|True|False|1|Wave 6/15|"
                 "Next wave in 5 seconds|25");
    // The reader returns an optional, and an empty one equals no record, so a refusal fails here
    // too.
    ASSERT_EQ(savedbattle::readPlayerRecord(p), player);

    const savedbattle::UnitRecord unit = sampleUnit();
    const std::string u = savedbattle::toText(unit);
    EXPECT_EQ(fieldsOf(u).size(), 26u);
    EXPECT_EQ(fieldsOf(u)[0], "26");
    EXPECT_EQ(fieldsOf(u)[1], "1234.567");
    // Field 8 because the centre takes 1 and 2, the position 3 to 5, the type 6 and isAnimated 7.
    EXPECT_EQ(fieldsOf(u)[8], "tank_2");
    EXPECT_EQ(savedbattle::readUnitRecord(u), unit);

    const savedbattle::TowerRecord tower = sampleTower();
    const std::string t = savedbattle::toText(tower);
    EXPECT_EQ(fieldsOf(t).size(), 29u);
    EXPECT_EQ(fieldsOf(t)[0], "29");
    EXPECT_EQ(fieldsOf(t)[19], "100%");
    EXPECT_EQ(savedbattle::readTowerRecord(t), tower);
}

TEST(SavedBattleRecords, APlayerRecordOf25FieldsHasTwentyHealthAndLongerOnesKeepTheirFirst26) {
    const std::string full = savedbattle::toText(samplePlayer());
    std::string short25 = withField(full, 25, std::nullopt);
    // With the count left at 26 the record would be refused for holding fewer fields than it says.
    short25 = withField(short25, 0, "25");
    const auto r25 = savedbattle::readPlayerRecord(short25);
    ASSERT_TRUE(r25);
    EXPECT_EQ(r25->HealthFull, 20);
    EXPECT_EQ(r25->MoneyCount, -35);

    // The inner call appends at index 26, the field count of the full text; the outer one then
    // raises the count to match. The extra field is dropped in reading, so the result equals the
    // sample.
    const std::string long27 = withField(withField(full, 26, "extra"), 0, "27");
    const auto r27 = savedbattle::readPlayerRecord(long27);
    ASSERT_TRUE(r27);
    EXPECT_EQ(*r27, samplePlayer());
}

TEST(SavedBattleRecords, FieldsReadWithWhiteSpaceAndSignsAndBooleansInAnyCase) {
    std::string p = savedbattle::toText(samplePlayer());
    p = withField(p, 3, " +42 ");
    p = withField(p, 1, " 2.0e0");
    p = withField(p, 20, " tRUE ");
    const auto r = savedbattle::readPlayerRecord(p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->MoneyCount, 42);
    EXPECT_EQ(r->gameSpeedFloat, 2.0f);
    EXPECT_TRUE(r->isStartNextWave);
}

// Floats read back as a number field of the locale reads them: with group
// separators in the whole part and with an exponent; what the writer puts
// down is plain, with "." and no separator.
TEST(SavedBattleRecords, FloatsReadWithGroupSeparatorsAndAnExponent) {
    const std::string u = savedbattle::toText(sampleUnit());
    // A comma only groups digits and need not stand at every third one: "1,5" is 15, not one and a
    // half. "1,234E-2" is 1234 times 0.01, so 12.34.
    const std::pair<const char*, float> readable[] = {
        {"1,234.5", 1234.5f},     {"1,5", 15.0f},       {"-1,000,000", -1.0e6f}, {"+2.5", 2.5f},
        {"1.5e3", 1500.0f},       {"1,234E-2", 12.34f}, {"2e+01", 20.0f},        {" 7,000 ", 7000.0f},
        {"3.4e38", 3.4e38f},      {"-0", -0.0f},
    };
    for (const auto& [text, value] : readable) {
        const auto r = savedbattle::readUnitRecord(withField(u, 1, text));
        ASSERT_TRUE(r) << text;
        EXPECT_EQ(r->centerFloat.x, value) << text;
        EXPECT_EQ(fieldsOf(savedbattle::toText(*r))[1], textrecord::formatFloat(value)) << text;
    }
    // A separator must stand between two digits of the whole part, so one at either end, doubled,
    // after the point or in the exponent is refused. "1e39" is well formed but larger than a float
    // can hold.
    for (const char* text : {",5", "5,", "1,,5", "1.2,5", "1e2,0", "+-1", "++1", "1,e5", "1,.5", "nan", "-inf",
                             "1e39", "0x10", ","}) {
        std::string problem;
        EXPECT_FALSE(savedbattle::readUnitRecord(withField(u, 1, text), &problem)) << text;
        // The number in the message is the index in the text, where 0 is the count.
        EXPECT_EQ(problem, "field 1 does not read") << text;
    }
    // The writer keeps to plain decimals with ".".
    savedbattle::UnitRecord big = sampleUnit();
    // A whole number below 2^24 is exact in a float, so all seven digits must come out, with no
    // exponent.
    big.centerFloat.x = 1234567.0f;
    EXPECT_EQ(fieldsOf(savedbattle::toText(big))[1], "1234567");
}

// A record that is damaged in any way gives no record at all.
TEST(SavedBattleRecords, ADamagedRecordIsRefusedWhole) {
    const std::string p = savedbattle::toText(samplePlayer());
    const std::string u = savedbattle::toText(sampleUnit());
    const std::string t = savedbattle::toText(sampleTower());
    struct Case {
        const char* what;
        char kind;  // p, u, t
        std::string text;
    };
    // Cases that drop or add fields mostly correct the count as well, so that the number of fields
    // itself is what gets refused. Fields are removed from the last one inward, which keeps the
    // lower indexes valid. "Wave|6" splits in two, giving 27 pieces under a count of 26.
    const Case cases[] = {
        {"empty", 'p', ""},
        {"count says more than it holds", 'p', withField(p, 25, std::nullopt)},
        {"24 fields", 'p', withField(withField(withField(p, 25, std::nullopt), 24, std::nullopt), 0, "24")},
        {"count not a number", 'p', withField(p, 0, "twenty-six")},
        {"money not a number", 'p', withField(p, 3, "12x")},
        {"money beyond 32 bits", 'p', withField(p, 3, "99999999999")},
        {"speed not a number", 'p', withField(p, 1, "fast")},
        {"speed with its decimals after a comma", 'p', withField(p, 1, "1.5,0")},
        {"speed with a separator first", 'p', withField(p, 1, ",5")},
        {"speed infinite", 'p', withField(p, 1, "inf")},
        {"flag neither true nor false", 'p', withField(p, 19, "1")},
        {"a label holding the separator", 'p', withField(p, 23, "Wave|6")},
        {"a unit of 25 fields", 'u', withField(withField(u, 25, std::nullopt), 0, "25")},
        {"a unit of 27 fields", 'u', withField(withField(u, 26, "x"), 0, "27")},
        {"a unit whose road does not read", 'u', withField(u, 19, "")},
        {"a unit whose health is not a number", 'u', withField(u, 24, "nan")},
        {"a tower of 28 fields", 't', withField(withField(t, 28, std::nullopt), 0, "28")},
        {"a tower whose stage does not read", 't', withField(t, 1, "2.5")},
        {"just the count", 't', "29"},
    };
    for (const Case& c : cases) {
        std::string problem;
        // Starts as true so that a case whose kind matches none of the three readers fails instead
        // of passing unread.
        bool read = true;
        if (c.kind == 'p') read = savedbattle::readPlayerRecord(c.text, &problem).has_value();
        if (c.kind == 'u') read = savedbattle::readUnitRecord(c.text, &problem).has_value();
        if (c.kind == 't') read = savedbattle::readTowerRecord(c.text, &problem).has_value();
        EXPECT_FALSE(read) << c.what;
        // A refusal must also give its reason, even for empty text.
        EXPECT_FALSE(problem.empty()) << c.what;
    }
}

// The stem's own final 1 runs into the number: "UE_1" and 12 give "UE_112". A key thus can't be
// split back into stem and number with certainty; it has to be rebuilt from both.
TEST(SavedBattleRecords, RecordKeysAppendTheirNumberWithoutASeparator) {
    EXPECT_EQ(savedbattle::recordKey("_medium_5", "UE_1", 12), "_medium_5UE_112");
    EXPECT_EQ(savedbattle::recordKey("_hard_12", "T_1", 3), "_hard_12T_13");
}
