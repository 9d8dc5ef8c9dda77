// The user-data string carried by the cloud saved game.

#include <limits>

#include "playerdata/TextRecord.h"
#include "tests/playerdata/PlayerDataFixture.h"

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A group of n numbers 1, 2, ... n.
std::string numbers(int n, int first = 1) {
    // Counting starts at first: numbers(3, 100) gives "100|101|102".
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "|" : "") + std::to_string(first + i);
    return out;
}

// One complete group: 21 numbers, one for each level.
const std::string kZeros = "0" + repeat("|0", 20);
// After the leading 6 come isAllOpenLevels, the difficulty, isMusic, isSound, currentlevel and
// isGPS. The closing separator leaves an empty last item.
const std::string kDefaultHeader = "6|False|0.7|True|True|1|True|";
// Kept as an array because it contains zero bytes, at which a std::string built from the bare
// literal would stop. Its user passes the size, less the terminator.
const char kNotText[] = "6|\0\xff|0.4|\x80|True|2|True|-\0|\xfe_1";

}  // namespace

TEST_F(PlayerDataTest, DefaultUserDataString) {
    DataManager& dm = dataManager();
    // A "-" divides header from body, and "_" divides the body into seven groups of 21 numbers.
    // The first group is levelState, with levels 1 to 4 open by default (four ones and 17 zeros);
    // the other six are the scores and healths, starting at zero.
    const std::string expected = kDefaultHeader + "-" + "1|1|1|1" + repeat("|0", 17) + repeat("_" + kZeros, 6);
    EXPECT_EQ(dm.UserDataToString(), expected);
}

TEST_F(PlayerDataTest, UserDataStringRoundTrip) {
    DataManager& dm = dataManager();
    dm.isAllOpenLevels = true;
    dm.levelDifficultyValue = dm.DifficultyEasy;
    dm.isMusic = false;
    dm.currentlevel = 17;
    dm.isGPS = false;
    // The arrays get differing contents, so two groups swapped on writing or reading would show.
    // The medium scores start at the largest int and count down, to exercise the top of the range.
    for (int i = 0; i < 21; ++i) {
        dm.levelState[i] = i % 2;
        dm.levelScoreEasy[i] = 1000 * i;
        dm.levelScoreMedium[i] = 2147483647 - i;
        dm.levelScoreHard[i] = 7 * i;
        dm.levelHealthEasy[i] = i;
        dm.levelHealthMedium[i] = 20 - i;
        dm.levelHealthHard[i] = 3;
    }
    const std::string text = dm.UserDataToString();
    EXPECT_EQ(text.substr(0, 30), "6|True|0.4|False|True|17|False");

    // Another object with other values takes every field from the string.
    DataManager& other = rt().createNode("Other").addComponent<DataManager>();
    // Makes sure the second object starts out different; otherwise the equality after reading
    // would prove nothing.
    ASSERT_NE(other.UserDataToString(), text);
    other.UserDataFromString(text);
    EXPECT_EQ(other.UserDataToString(), text);
    EXPECT_EQ(other.levelDifficultyValue, dm.DifficultyEasy);  // exact: compared by equality
    EXPECT_EQ(other.levelScoreMedium, dm.levelScoreMedium);

    // And the same object is left unchanged.
    dm.UserDataFromString(text);
    EXPECT_EQ(dm.UserDataToString(), text);
}

TEST_F(PlayerDataTest, UserDataStringOfUnexpectedShapeChangesOnlyWhatParses) {
    DataManager& dm = dataManager();
    // levelState gets 100 to 120 and the six other groups 200 to 220, so a value tells which kind
    // of group and which index it came from.
    const std::string body = numbers(21, 100) + repeat("_" + numbers(21, 200), 6);
    struct Case {
        const char* what;
        std::string text;
        std::function<void(DataManager&)> expect;  // from the default state
    };
    const std::string defaults = dm.UserDataToString();
    // Compares the complete string, so a change to any field it carries is caught, not just to the
    // fields a case is about.
    auto unchanged = [defaults](DataManager& d) { EXPECT_EQ(d.UserDataToString(), defaults); };

    const Case cases[] = {
        {"no separator", "6|True|0.9|False|False|3|False|", unchanged},
        {"empty", "", unchanged},
        {"header items that do not parse", "6|x|0.4|True|True|3|True|-" + body,
         [](DataManager& d) {
             // A header item that doesn't parse keeps its field and the items after it still
             // apply, unlike the numbers in the body, which become 0.
             EXPECT_FALSE(d.isAllOpenLevels);  // "x": kept
             EXPECT_EQ(d.levelDifficultyValue, 0.4f);
             EXPECT_EQ(d.currentlevel, 3);
             EXPECT_EQ(d.levelState[0], 100);
         }},
        {"booleans in any case", "6|tRUE|0.9|FALSE|false|2|TRUE|-" + body,
         [](DataManager& d) {
             EXPECT_TRUE(d.isAllOpenLevels);
             EXPECT_FALSE(d.isMusic);
             EXPECT_FALSE(d.isSound);
             EXPECT_TRUE(d.isGPS);
             EXPECT_EQ(d.levelDifficultyValue, 0.9f);
         }},
        {"short header", "6|True|0.9-" + body,
         [](DataManager& d) {
             EXPECT_TRUE(d.isAllOpenLevels);
             EXPECT_EQ(d.levelDifficultyValue, 0.9f);
             EXPECT_TRUE(d.isMusic);  // missing items keep their fields
             EXPECT_TRUE(d.isSound);
             EXPECT_EQ(d.currentlevel, 1);
             EXPECT_EQ(d.levelHealthHard[20], 220);  // the body still applies
         }},
        {"header of one item", "6-" + body, [](DataManager& d) { EXPECT_EQ(d.levelScoreEasy[0], 200); }},
        {"body of one group", "6|True|0.4|True|True|9|True|-" + numbers(21, 100),
         [](DataManager& d) {
             EXPECT_TRUE(d.isAllOpenLevels);  // the header stays applied
             EXPECT_EQ(d.currentlevel, 9);
             // A body without any "_" is not applied, or this would be 104. Two groups are enough,
             // as the cases below show.
             EXPECT_EQ(d.levelState[4], 0);
         }},
        {"group of 22 numbers skipped whole", kDefaultHeader + "-" + numbers(22, 100) + "_" + numbers(21, 300),
         [](DataManager& d) {
             // 22 numbers don't fit the 21 levels, so levelState keeps its defaults instead of
             // taking the first 21. The next group still goes to levelScoreEasy, where index 20
             // gets 300 + 20.
             EXPECT_EQ(d.levelState[0], 1);
             EXPECT_EQ(d.levelState[4], 0);
             EXPECT_EQ(d.levelScoreEasy[20], 320);
         }},
        {"group of 5 numbers", kDefaultHeader + "-" + numbers(5, 100) + "_" + kZeros,
         [](DataManager& d) {
             EXPECT_EQ(d.levelState[4], 104);
             EXPECT_EQ(d.levelState[5], 0);  // beyond the group: kept
             EXPECT_EQ(d.levelState[3], 103);
         }},
        {"items that do not parse read as 0", kDefaultHeader + "-1|x|1||2147483648|1.5|7_" + kZeros,
         [](DataManager& d) {
             EXPECT_EQ(d.levelState[0], 1);
             // Level 2 is open by default, so the 0 shows that "x" was written as zero and not
             // skipped. The empty item, the number above the int range and 1.5 are treated alike,
             // and the 7 after them keeps its place.
             EXPECT_EQ(d.levelState[1], 0);
             EXPECT_EQ(d.levelState[3], 0);
             EXPECT_EQ(d.levelState[4], 0);
             EXPECT_EQ(d.levelState[5], 0);
             EXPECT_EQ(d.levelState[6], 7);
         }},
        {"an eighth group is ignored", kDefaultHeader + "-" + body + "_" + numbers(21, 900),
         [](DataManager& d) { EXPECT_EQ(d.levelHealthHard[0], 200); }},
        {"extra pieces after the body are ignored", kDefaultHeader + "-" + body + "-5|5|5",
         [](DataManager& d) { EXPECT_EQ(d.levelHealthHard[20], 220); }},
        {"level out of range kept", "6|True|0.4|True|True|22|True|-" + body,
         [](DataManager& d) {
             // 22 is one above the last level, so the default 1 stays, while the rest of the
             // header is applied.
             EXPECT_EQ(d.currentlevel, 1);
             EXPECT_TRUE(d.isAllOpenLevels);
         }},
        {"level 0 kept", "6|True|0.4|True|True|0|True|-", [](DataManager& d) { EXPECT_EQ(d.currentlevel, 1); }},
        {"level 21 taken", "6|True|0.4|True|True|21|True|-", [](DataManager& d) { EXPECT_EQ(d.currentlevel, 21); }},
        {"difficulty nan", "6|True|nan|True|True|2|True|-", [](DataManager& d) { EXPECT_EQ(d.levelDifficultyValue, 0.7f); }},
        {"difficulty inf", "6|True|-inf|True|True|2|True|-", [](DataManager& d) { EXPECT_EQ(d.levelDifficultyValue, 0.7f); }},
        {"difficulty too large", "6|True|1e99|True|True|2|True|-", [](DataManager& d) { EXPECT_EQ(d.levelDifficultyValue, 0.7f); }},
        {"difficulty with a comma", "6|True|0,9|True|True|2|True|-", [](DataManager& d) { EXPECT_EQ(d.levelDifficultyValue, 0.7f); }},
        // Only the game's three values are taken: these would make enemies
        // harmless or unbeatable, or (written back as "1e-05") break the
        // string at its "-" on the next cloud save.
        {"difficulty matching none", "6|True|0.75|True|True|2|True|-", [](DataManager& d) { EXPECT_EQ(d.levelDifficultyValue, 0.7f); }},
        {"difficulty 0", "6|True|0|True|True|2|True|-", [](DataManager& d) { EXPECT_EQ(d.levelDifficultyValue, 0.7f); }},
        {"difficulty tiny", "6|True|0.00001|True|True|2|True|-", [](DataManager& d) { EXPECT_EQ(d.levelDifficultyValue, 0.7f); }},
        {"difficulty huge", "6|True|3e38|True|True|2|True|-", [](DataManager& d) { EXPECT_EQ(d.levelDifficultyValue, 0.7f); }},
        {"difficulty hard taken", "6|True|0.9|True|True|2|True|-", [](DataManager& d) { EXPECT_EQ(d.levelDifficultyValue, 0.9f); }},
        {"bytes that are no text", std::string(kNotText, sizeof kNotText - 1),
         [](DataManager& d) {
             // The readable 0.4 in the header is taken although the items around it are not text.
             // In the body the first item can't be read, so level 1 goes from its default 1 to 0.
             EXPECT_EQ(d.levelDifficultyValue, 0.4f);
             EXPECT_EQ(d.levelState[0], 0);
         }},
        {"too long", kDefaultHeader + "-" + std::string(DataManager::kMaxUserDataLength, '1'), unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run gives every case an object in its default state. The data folder stays the
        // same, which works because reading a string leaves the store alone.
        startRun();
        DataManager& d = dataManager();
        d.UserDataFromString(c.text);
        c.expect(d);
    }
}

TEST_F(PlayerDataTest, UserDataStringIsNeverStoredAndRejectedValuesAreLogged) {
    DataManager& dm = dataManager();
    dm.currentlevel = 4;
    dm.UserDataFromString("6|True|0.4|False|True|99|True|-" + numbers(21, 100) + "_" + kZeros);
    EXPECT_EQ(dm.currentlevel, 4);
    EXPECT_TRUE(rt().log().contains("cloud level 99"));
    EXPECT_FALSE(prefs().dirty());
    // The store keeps 1 and 0 although the string carried False and 100. The fallback of -1 would
    // reveal a key that is missing.
    EXPECT_EQ(prefs().getInt("isM", -1), 1);
    EXPECT_EQ(prefs().getInt("lSt0", -1), 0);

    // One character over the limit is enough to be refused, and the refusal is logged.
    dm.UserDataFromString(std::string(DataManager::kMaxUserDataLength + 1, '-'));
    EXPECT_TRUE(rt().log().contains("refused"));
}

// A tiny difficulty once came back as "1e-05", whose "-" is the string's own
// separator: the next load reset the difficulty, the level and every array.
TEST_F(PlayerDataTest, AnyDifficultyWrittenLeavesTheStringWholeAndOnlyTheGamesThreeAreRead) {
    const std::string body = numbers(21, 100) + repeat("_" + numbers(21, 200), 6);
    // None of these is a difficulty of the game. They run from the smallest float above zero to
    // nearly the largest, and in the general format the tiny ones would have a negative exponent.
    for (const float difficulty : {0.00001f, 1e-30f, 1.4e-45f, 0.0f, 0.75f, 1500.0f, 3.4e38f}) {
        SCOPED_TRACE(difficulty);
        startRun();
        DataManager& first = dataManager();
        first.UserDataFromString("6|True|0.7|False|True|9|True|-" + body);
        first.levelDifficultyValue = difficulty;
        const std::string saved = first.UserDataToString();
        // The body starts with 100, so the separator is the "-" in "-100|". One inside the
        // difficulty would come earlier and make the two positions differ.
        EXPECT_EQ(saved.find('-'), saved.find("-100|")) << "the only \"-\" is the separator: " << saved.substr(0, 80);

        // Whatever difficulty the writer held, the reader takes the rest of
        // the string whole; it keeps its own difficulty unless the string's
        // is one of the game's three.
        DataManager& second = rt().createNode("Second").addComponent<DataManager>();
        const float own = second.levelDifficultyValue;
        second.UserDataFromString(saved);
        EXPECT_EQ(second.levelDifficultyValue, own);
        EXPECT_EQ(second.currentlevel, 9);
        EXPECT_EQ(second.levelState[0], 100);
        EXPECT_EQ(second.levelHealthHard[20], 220);
        // The difficulty is the one field the reader refused. With it set by hand, equal strings
        // prove that everything else was carried over.
        second.levelDifficultyValue = difficulty;
        EXPECT_EQ(second.UserDataToString(), saved);
    }
    // A tiny difficulty in a cloud string is refused, and nothing after it is lost.
    startRun();
    DataManager& dm = dataManager();
    dm.UserDataFromString("6|True|0.00001|False|True|9|True|-" + body);
    EXPECT_EQ(dm.levelDifficultyValue, 0.7f);
    // The level and the last number of the body lie behind the refused item, so both show that
    // reading went on.
    EXPECT_EQ(dm.currentlevel, 9);
    EXPECT_EQ(dm.levelHealthHard[20], 220);
}

// A negative difficulty has no form without the "-": none comes from a
// cloud string, and one set otherwise leaves its field empty, so the rest of
// the string stays whole and a reader keeps its own difficulty.
TEST_F(PlayerDataTest, ANegativeDifficultyIsNeitherTakenNorWrittenIntoTheString) {
    DataManager& dm = dataManager();
    dm.levelDifficultyValue = -0.4f;
    dm.currentlevel = 5;
    const std::string saved = dm.UserDataToString();
    // Nothing stands between the two separators where the difficulty belongs, so the later items
    // keep their positions.
    EXPECT_EQ(saved.substr(0, 18), "6|False||True|True");
    DataManager& other = rt().createNode("Other").addComponent<DataManager>();
    other.UserDataFromString(saved);
    // The empty item doesn't parse, so the reader stays at its default, and the level after it
    // still arrives as 5.
    EXPECT_EQ(other.levelDifficultyValue, 0.7f);
    EXPECT_EQ(other.currentlevel, 5);

    // Negative zero equals zero but would print with a sign; it is written as plain "0", without a
    // second "-".
    dm.levelDifficultyValue = -0.0f;
    EXPECT_EQ(dm.UserDataToString().substr(0, 12), "6|False|0|Tr");
}
