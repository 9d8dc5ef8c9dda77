// The player data in the preferences store: creation, first run, loading,
// saving, attempt counters, difficulty words and the saved-battle keys.

#include <cmath>
#include <limits>

#include "platform/analytics.h"
#include "tests/playerdata/PlayerDataFixture.h"

namespace {

// The order counts, because the list is compared as a whole: six general keys, then seven keys for
// each level together. The number in a key is the level minus one, so "lSt0" belongs to level 1
// and "lSt20" to level 21. That makes 6 + 21 x 7 = 153 keys.
std::vector<std::string> expectedKeyOrder() {
    std::vector<std::string> keys{"lDV", "clvl", "isAOL", "isM", "isS", "isGPS"};
    for (int i = 0; i <= 20; ++i)
        for (const char* stem : {"lSt", "lScE", "lScM", "lScH", "lHeE", "lHeM", "lHeH"})
            keys.push_back(stem + std::to_string(i));
    return keys;
}

}  // namespace

TEST_F(PlayerDataTest, FirstRunStoresTheDefaultsAndOpensLevelsOneToFourInMemoryOnly) {
    DataManager& dm = dataManager();
    EXPECT_EQ(DataManager::UserDataKeys(), expectedKeyOrder());

    EXPECT_EQ(dm.node().tag(), "DataManager");
    EXPECT_TRUE(dm.node().keptAcrossLoads());
    EXPECT_EQ(rt().time().fixedStepMicros(), 40000);
    EXPECT_TRUE(rt().service<eng::Analytics>().exists());  // the local recorder runs offline
    for (int i = 0; i < 21; ++i) EXPECT_EQ(dm.levelState[i], i < 4 ? 1 : 0) << i;
    // Nothing is pending, so the defaults have been flushed already; the check of the file below
    // depends on that.
    EXPECT_FALSE(prefs().dirty());

    // What the file holds, read by a store of its own.
    eng::Log log;
    eng::Prefs file(log, prefsFile());
    EXPECT_EQ(file.size(), 153u);
    EXPECT_EQ(file.getFloat("lDV", -1.0f), 0.7f);
    // Values keep their type in the store. Reading a float as an integer gives the caller's
    // default, not a rounded value.
    EXPECT_EQ(file.getInt("lDV", -1), -1);  // a float, not an integer
    EXPECT_EQ(file.getInt("clvl", -1), 1);
    EXPECT_EQ(file.getInt("isAOL", -1), 0);
    EXPECT_EQ(file.getInt("isM", -1), 1);
    EXPECT_EQ(file.getInt("isS", -1), 1);
    EXPECT_EQ(file.getInt("isGPS", -1), 1);
    const auto keys = expectedKeyOrder();
    // Starts after the six general keys. It covers "lSt0" to "lSt3" too: levels 1 to 4 are stored
    // as locked although they are open in memory.
    for (std::size_t i = 6; i < keys.size(); ++i) EXPECT_EQ(file.getInt(keys[i], -1), 0) << keys[i];

    // The next run opens them again anyway.
    startRun();
    // The object is fetched again after startRun(), since it belongs to a run and not to the file.
    DataManager& again = dataManager();
    for (int i = 0; i < 21; ++i) EXPECT_EQ(again.levelState[i], i < 4 ? 1 : 0) << i;
}

TEST_F(PlayerDataTest, SettingsAndProgressPersistAcrossRuns) {
    {
        // Each score and health array gets a value at a different index, so that keys mixed up
        // between difficulties or levels would show after loading.
        DataManager& dm = dataManager();
        dm.isMusic = false;
        dm.isSound = false;
        dm.isGPS = false;
        dm.isAllOpenLevels = true;
        dm.levelDifficultyValue = dm.DifficultyHard;
        dm.currentlevel = 12;
        dm.levelState[11] = 1;
        dm.levelScoreEasy[0] = 10;
        dm.levelScoreMedium[6] = 2000;
        dm.levelScoreHard[11] = 123456;
        dm.levelHealthEasy[0] = 20;
        dm.levelHealthMedium[6] = 15;
        dm.levelHealthHard[11] = 1;
        // The battle and the level select save by message.
        EXPECT_TRUE(dm.node().sendMessage("SaveUserData"));
        // Saving also flushes; without that the next run would not find the values.
        EXPECT_FALSE(prefs().dirty());
    }
    startRun();
    DataManager& dm = dataManager();
    EXPECT_FALSE(dm.isMusic);
    EXPECT_FALSE(dm.isSound);
    EXPECT_FALSE(dm.isGPS);
    EXPECT_TRUE(dm.isAllOpenLevels);
    EXPECT_EQ(dm.levelDifficultyValue, 0.9f);
    EXPECT_EQ(dm.currentlevel, 12);
    EXPECT_EQ(dm.levelState[11], 1);
    // Level 13 stays locked although level 12 has a score and isAllOpenLevels is set: loading
    // keeps that flag apart and does not write it into levelState.
    EXPECT_EQ(dm.levelState[12], 0);
    EXPECT_EQ(dm.levelScoreEasy[0], 10);
    EXPECT_EQ(dm.levelScoreMedium[6], 2000);
    EXPECT_EQ(dm.levelScoreHard[11], 123456);
    EXPECT_EQ(dm.levelHealthEasy[0], 20);
    EXPECT_EQ(dm.levelHealthMedium[6], 15);
    EXPECT_EQ(dm.levelHealthHard[11], 1);
}

TEST_F(PlayerDataTest, LoadingOpensLevelsAndReadsBooleansAsExactlyOne) {
    // The values have to be in the store before dataManager() is first called in a run, because
    // that call creates the object and loads them.
    eng::Prefs& store = prefs();
    store.setFloat("lDV", 0.4f);
    store.setInt("lSt1", 0);    // level 2 stored as locked
    store.setInt("lSt20", 0);   // level 21 stored as locked
    store.setInt("lScM19", 5);  // but level 20 has a score
    // Just 1 counts as true, so 2 reads as false and the music is off.
    store.setInt("isM", 2);
    store.setInt("isS", 1);
    store.setInt("isGPS", 0);
    store.setInt("clvl", 7);
    DataManager& dm = dataManager();
    // Index 1 is level 2, one of the first four, which loading opens whatever was stored. Index 20
    // is level 21, opened by the score on level 20, here the medium one at index 19.
    EXPECT_EQ(dm.levelState[1], 1);
    EXPECT_EQ(dm.levelState[20], 1);
    EXPECT_FALSE(dm.isMusic);
    EXPECT_TRUE(dm.isSound);
    EXPECT_FALSE(dm.isGPS);
    EXPECT_EQ(dm.currentlevel, 7);
    EXPECT_EQ(dm.levelDifficultyValue, 0.4f);
    EXPECT_EQ(dm.levelScoreMedium[19], 5);

    // Without a score on level 20, level 21 stays as stored.
    startRun();
    // The score is cleared after the new run starts and before the object is created, so the load
    // sees a zero and leaves the stored lock alone.
    prefs().setInt("lScM19", 0);
    EXPECT_EQ(dataManager().levelState[20], 0);
}

TEST_F(PlayerDataTest, AStoredLevelOutsideOneToTwentyOneTakesTheDefault) {
    // 0 and 22 are the nearest values outside the range, and the integer limits would show a check
    // that overflows. The level less one is used as an array index, so such a value must not get
    // through.
    const int bad[] = {0, -1, 22, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int level : bad) {
        // A new run for each value makes sure that the level is loaded anew and not kept from the
        // round before.
        startRun();
        prefs().setFloat("lDV", 0.7f);
        prefs().setInt("clvl", level);
        DataManager& dm = dataManager();
        EXPECT_EQ(dm.currentlevel, 1) << level;
        EXPECT_TRUE(rt().log().contains("stored level")) << level;
    }
    startRun();
    // The upper end itself is valid and must be kept as it is.
    prefs().setInt("clvl", 21);
    EXPECT_EQ(dataManager().currentlevel, 21);
}

// Only NaN and infinity are replaced, by 0.7. A finite value that is none of the three
// difficulties is kept, which GetDifficulty() then has to cope with. The comparison is exact
// because the float passes through the store unchanged.
TEST_F(PlayerDataTest, AStoredDifficultyIsKeptUnlessItIsNotANumber) {
    struct Case {
        float stored;
        float loaded;
    };
    const Case cases[] = {
        {0.75f, 0.75f},  // no difficulty: counts as Easy, kept
        {0.9f, 0.9f},
        {std::numeric_limits<float>::quiet_NaN(), 0.7f},
        {std::numeric_limits<float>::infinity(), 0.7f},
    };
    for (const Case& c : cases) {
        startRun();
        prefs().setFloat("lDV", c.stored);
        EXPECT_EQ(dataManager().levelDifficultyValue, c.loaded) << c.stored;
    }
}

// The word comes from comparing the value with the known difficulties, and anything that matches
// none is Easy; 0.75 is not rounded to the nearby 0.7. The prefix is the word in lower case
// between underscores, followed by the level, so 0.9 on level 12 gives "_hard_12".
TEST_F(PlayerDataTest, DifficultyWordsAndTheSavedBattlePrefix) {
    DataManager& dm = dataManager();
    struct Case {
        float value;
        int level;
        const char* word;
        const char* prefix;
    };
    const Case cases[] = {
        {0.4f, 5, "Easy", "_easy_5"},
        {0.7f, 5, "Medium", "_medium_5"},
        {0.9f, 12, "Hard", "_hard_12"},
        {0.75f, 3, "Easy", "_easy_3"},  // matches none
        {0.0f, 21, "Easy", "_easy_21"},
    };
    for (const Case& c : cases) {
        dm.levelDifficultyValue = c.value;
        dm.currentlevel = c.level;
        EXPECT_EQ(dm.GetDifficulty(), c.word) << c.value;
        EXPECT_EQ(dm.GenerateKeySave(), c.prefix) << c.value;
    }
}

// The key is the counter's name, the level and the difficulty word run together, as in
// "attempts_startgame12Hard". GetAttempts() returns the stored count plus one, the number of the
// attempt to come, and IncrementAttempts() stores that number and returns it.
TEST_F(PlayerDataTest, AttemptCountersCountPerLevelAndDifficultyWithoutFlushing) {
    DataManager& dm = dataManager();
    dm.currentlevel = 12;
    dm.levelDifficultyValue = dm.DifficultyHard;
    EXPECT_EQ(dm.GetAttempts("attempts_startgame"), 1);
    EXPECT_FALSE(prefs().hasKey("attempts_startgame12Hard"));  // a read writes nothing
    EXPECT_EQ(dm.IncrementAttempts("attempts_startgame"), 1);
    EXPECT_EQ(prefs().getInt("attempts_startgame12Hard"), 1);
    // The count is in the store but not yet on disk; it waits for the next flush.
    EXPECT_TRUE(prefs().dirty());
    EXPECT_EQ(dm.GetAttempts("attempts_startgame"), 2);
    EXPECT_EQ(dm.IncrementAttempts("attempts_startgame"), 2);

    // Another counter, level or difficulty is another key.
    EXPECT_EQ(dm.GetAttempts("attempts_gameover"), 1);
    // The level is still 12, so only the last part of the key changes and the count starts again
    // at 1.
    dm.levelDifficultyValue = dm.DifficultyMedium;
    EXPECT_EQ(dm.GetAttempts("attempts_startgame"), 1);
    EXPECT_EQ(dm.IncrementAttempts("attempts_startgame"), 1);
    EXPECT_TRUE(prefs().hasKey("attempts_startgame12Medium"));

    // A counter edited up to the largest integer stays there.
    prefs().setInt("attempts_restartgame12Medium", std::numeric_limits<int>::max());
    // Adding one to the largest integer would overflow, which is undefined for a signed int, so
    // both calls stop at the limit.
    EXPECT_EQ(dm.GetAttempts("attempts_restartgame"), std::numeric_limits<int>::max());
    EXPECT_EQ(dm.IncrementAttempts("attempts_restartgame"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs().getInt("attempts_restartgame12Medium"), std::numeric_limits<int>::max());

    // The application pause flushes them.
    rt().applicationPause(true);
    EXPECT_FALSE(prefs().dirty());
    // Counted between pause and resume, so the store is dirty again; resuming has to flush as
    // well, not only pausing.
    dm.IncrementAttempts("attempts_exitgame");
    rt().applicationPause(false);
    EXPECT_FALSE(prefs().dirty());
}

// A saved battle counts as present when the key made of the prefix and "PD_1" exists. With the
// default difficulty and level 5 that is "_medium_5PD_1".
TEST_F(PlayerDataTest, DeletingTheSavedBattleRemovesOnlyItsPlayerRecord) {
    DataManager& dm = dataManager();
    dm.currentlevel = 5;
    EXPECT_FALSE(dm.checkSaveStateData());
    prefs().setString("_medium_5PD_1", "record");
    prefs().setString("_medium_5UE_0", "unit");
    EXPECT_TRUE(dm.checkSaveStateData());
    // Changing the difficulty changes the prefix to "_hard_5", for which there is no record; the
    // medium one is still there when it is set back.
    dm.levelDifficultyValue = dm.DifficultyHard;
    EXPECT_FALSE(dm.checkSaveStateData());  // another difficulty, another battle
    dm.levelDifficultyValue = dm.DifficultyMedium;
    dm.deleteSaveStateData();
    EXPECT_FALSE(dm.checkSaveStateData());
    // Other records of the battle stay in the store. Without the player record they no longer
    // count as a saved battle.
    EXPECT_TRUE(prefs().hasKey("_medium_5UE_0"));
}

TEST_F(PlayerDataTest, ScenesFindTheOneObjectOrCreateItOnce) {
    DataManager& first = dataManager();
    EXPECT_EQ(&dataManager(), &first);
    // The new scene creates only "Thing", so a DataManager found after the load must be the one
    // kept from before. The address and the count by tag together rule out a replacement and a
    // second copy.
    rt().registerScene("Next", [](eng::Runtime& r) { r.createNode("Thing"); });
    rt().loadScene("Next");
    driver().step();
    EXPECT_EQ(&dataManager(), &first);
    EXPECT_EQ(rt().findAllByTag("DataManager").size(), 1u);

    // No object and no template: the scene reports it.
    startRun();
    // With nothing to find and an empty template the result is null, so callers must check it. The
    // error is logged by the separate ReportNotCreated() call.
    EXPECT_EQ(DataManager::FindOrCreate(rt(), eng::Template{}), nullptr);
    DataManager::ReportNotCreated(rt());
    EXPECT_TRUE(rt().log().contains("ERROR: Dont create DataManager Object!"));
}
