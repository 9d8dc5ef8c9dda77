/*
 * Pins down the text format that player data is written in: items joined by a separator, numbers
 * and booleans in one fixed spelling. Split, join and the format and parse functions are checked
 * alone first, then through Writer, which builds a record item by item, and Reader, which takes
 * one apart by index. The parsers give no value for bad text, while Reader's getters turn that
 * into zero or false and keep count.
 */
#include "playerdata/TextRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>

using namespace textrecord;

TEST(TextRecord, SplitKeepsEmptyItems) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> items;
    };
    // The result has one item more than the text has separators, so even the empty text gives one
    // empty item, and a trailing separator adds another.
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a|", {"a", ""}},
        {"|a", {"", "a"}},
        {"a||b", {"a", "", "b"}},
        {"6|False|0.7|True|True|1|True|", {"6", "False", "0.7", "True", "True", "1", "True", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text), c.items) << c.text;
    EXPECT_EQ(split("1_2__3", '_'), (std::vector<std::string_view>{"1", "2", "", "3"}));
}

TEST(TextRecord, JoinAndWriter) {
    EXPECT_EQ(join({"1", "2", "3"}), "1|2|3");
    EXPECT_EQ(join({}), "");
    EXPECT_EQ(join({"a", "b"}, '_'), "a_b");

    Writer w;
    w.add(6).add(false).add(0.7f).add(true).add(-12).add("name").addEmpty();
    // The seventh field is the empty one: it shows only as the trailing separator but still
    // counts.
    EXPECT_EQ(w.str(), "6|False|0.7|True|-12|name|");
    EXPECT_EQ(w.fieldCount(), 7u);
}

TEST(TextRecord, FloatsUseTheGeneralFormatWithSevenDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven significant digits, trailing zeros dropped: 12345678 needs eight, so it is rounded and
    // gets an exponent, while 1234567 just fits. On the small side 0.0001 stays plain and 1e-05
    // does not.
    const Case cases[] = {
        {0.4f, "0.4"},          {0.7f, "0.7"},         {0.9f, "0.9"},           {0.75f, "0.75"},
        {1.0f, "1"},            {0.0f, "0"},           {-2.5f, "-2.5"},         {1500.0f, "1500"},
        {1e-05f, "1e-05"},      {0.0001f, "0.0001"},   {1234567.0f, "1234567"}, {12345678.0f, "1.234568e+07"},
        {1.0f / 3.0f, "0.3333333"}, {100.125f, "100.125"}, {3.14159265f, "3.141593"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFloat(c.value), c.text) << c.text;
}

TEST(TextRecord, NumbersIgnoreTheMachineLocale) {
    // A locale that writes "," as the decimal separator and groups thousands.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale takes ownership of the Comma facet, so it is not deleted here. The global locale
    // is shared by the whole process and is put back at the end; the checks between are EXPECTs,
    // which don't return early.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    EXPECT_EQ(formatFloat(0.7f), "0.7");
    EXPECT_EQ(formatInt(1234567), "1234567");
    EXPECT_EQ(parseFloat("0.4"), 0.4f);
    EXPECT_FALSE(parseFloat("0,4"));
    std::locale::global(previous);
}

TEST(TextRecord, FloatsRoundTripAtSevenDigits) {
    for (float v : {0.4f, 0.7f, 0.9f, 1e-05f, -3.75f, 123.456f, 1e+20f, 5e-30f}) {
        const auto back = parseFloat(formatFloat(v));
        ASSERT_TRUE(back) << v;
        // Seven digits don't identify every float exactly, hence the comparison with a small
        // tolerance.
        EXPECT_FLOAT_EQ(*back, v);
    }
    // The three difficulty values come back bit for bit (they are compared exactly).
    for (float v : {0.4f, 0.7f, 0.9f}) EXPECT_EQ(*parseFloat(formatFloat(v)), v);
}

TEST(TextRecord, ParsersAcceptOnlyWhatTheWritersWrite) {
    EXPECT_EQ(parseInt("0"), 0);
    EXPECT_EQ(parseInt("-42"), -42);
    EXPECT_EQ(parseInt("2147483647"), 2147483647);
    EXPECT_EQ(parseInt("-2147483648"), std::numeric_limits<int>::min());
    // The whole text has to be a number, so blanks, a plus sign or trailing characters reject it,
    // and so does 2147483648, one above the largest int.
    for (std::string_view bad : {"", "x", "1x", " 1", "1 ", "+1", "2147483648", "1.5", "--1", "-"})
        EXPECT_FALSE(parseInt(bad)) << bad;
    EXPECT_EQ(parseInt64("-9000000000"), -9000000000LL);

    EXPECT_EQ(parseFloat("0.7"), 0.7f);
    EXPECT_EQ(parseFloat("-1e-05"), -1e-05f);
    EXPECT_EQ(parseFloat("1E+07"), 1e+07f);
    EXPECT_EQ(parseFloat("5"), 5.0f);
    // An empty result is expected, which differs from a parsed 0. 1e40 is well formed but exceeds
    // the float range.
    for (std::string_view bad : {"", "x", "0.7x", "0,7", "nan", "NaN", "inf", "-inf", "infinity", "1e40", " 1"})
        EXPECT_FALSE(parseFloat(bad)) << bad;

    for (std::string_view t : {"True", "true", "TRUE", "tRuE"}) EXPECT_EQ(parseBool(t), true) << t;
    for (std::string_view f : {"False", "false", "FALSE"}) EXPECT_EQ(parseBool(f), false) << f;
    // Letter case is ignored, but numbers, shortened words and trailing blanks are not accepted.
    for (std::string_view bad : {"", "1", "0", "yes", "Tru", "True ", "x"}) EXPECT_FALSE(parseBool(bad)) << bad;
}

TEST(TextRecord, ReaderReadsBadAndMissingFieldsAsZeroAndCountsThem) {
    Reader r("12|x|0.5|TRUE|");
    EXPECT_EQ(r.size(), 5u);
    EXPECT_EQ(r.getInt(0), 12);
    // Failures are counted as fields are read: the "x" at index 1 has not been asked for yet.
    EXPECT_TRUE(r.allParsed());
    EXPECT_EQ(r.getInt(1), 0);
    EXPECT_EQ(r.getFloat(2), 0.5f);
    EXPECT_TRUE(r.getBool(3));
    EXPECT_EQ(r.failures(), 1u);
    EXPECT_FALSE(r.getBool(4));      // the empty last item
    EXPECT_EQ(r.getInt(99), 0);      // past the end: never read, reported
    EXPECT_FALSE(r.tryFloat(100));
    EXPECT_EQ(r.field(99), "");
    // One each for index 1, the empty index 4, and indexes 99 and 100. field(99) returns empty
    // text without counting.
    EXPECT_EQ(r.failures(), 4u);
    EXPECT_FALSE(r.allParsed());
}
