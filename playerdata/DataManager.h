#pragma once
// The player's data for the whole run: settings, chosen difficulty and
// level, per-level progress, attempt counters, the saved-battle key prefix,
// the user-data string of the cloud saved game, and the bridge to the game
// services (sign-in, leaderboards, achievements, cloud load and save).
//
// One object tagged "DataManager" carries it. The first scene creates it
// from the player-data template and it stays alive across every scene load.
// Scene controllers and battle objects read and write its public fields
// directly; "SaveUserData" also arrives as a message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameservices.h"
#include "platform/runtime.h"

namespace eng {
class Prefs;
}

class DataManager : public eng::Component {
public:
    static constexpr int MAX_COUNT_LEVELS_IN_GAME = 21;
    using LevelArray = std::array<int, MAX_COUNT_LEVELS_IN_GAME>;

    // Difficulty values (levelDifficultyValue holds a copy of one of them).
    float DifficultyEasy = 0.4f;
    float DifficultyMedium = 0.7f;
    float DifficultyHard = 0.9f;

    bool isAllOpenLevels = false;       // every tower type on every map (after a win of level 10)
    float levelDifficultyValue = 0.7f;  // chosen difficulty; also multiplies enemy health
    bool isMusic = true;
    bool isSound = true;
    bool isGPS = true;                  // use the game services: sign in at start
    int currentlevel = 1;               // selected level, 1 to 21

    // Per level, index level - 1.
    LevelArray levelState{};            // 0 locked, 1 open
    LevelArray levelScoreEasy{};
    LevelArray levelScoreMedium{};
    LevelArray levelScoreHard{};
    LevelArray levelHealthEasy{};
    LevelArray levelHealthMedium{};
    LevelArray levelHealthHard{};

    bool isLoadGame = false;            // the next battle continues the saved battle
    bool isLoadCloudDone = false;       // the last cloud load was applied
    bool isSaveCloudDone = false;       // the last cloud save was answered

    // The cloud saved game that holds the user-data string.
    static constexpr std::string_view GAME_SETTING_SAVE_NAME = "Game_Settings";

    // Preferences keys.
    static constexpr std::string_view STR_levelDifficultyValue = "lDV";  // also: "player data was stored"
    static constexpr std::string_view STR_currentlevel = "clvl";
    static constexpr std::string_view STR_isAllOpenLevels = "isAOL";
    static constexpr std::string_view STR_isMusic = "isM";
    static constexpr std::string_view STR_isSound = "isS";
    static constexpr std::string_view STR_isGPS = "isGPS";
    static constexpr std::string_view STR_levelState = "lSt";  // per-level stems, + index 0 to 20
    static constexpr std::string_view STR_levelScoreEasy = "lScE";
    static constexpr std::string_view STR_levelScoreMedium = "lScM";
    static constexpr std::string_view STR_levelScoreHard = "lScH";
    static constexpr std::string_view STR_levelHealthEasy = "lHeE";
    static constexpr std::string_view STR_levelHealthMedium = "lHeM";
    static constexpr std::string_view STR_levelHealthHard = "lHeH";
    static constexpr std::string_view STR_PLAYER_DATA = "PD_1";  // saved battle's player record, after the prefix
    // User-data string: header STR_SPLIT_A body; body groups joined by STR_SPLIT_B.
    static constexpr std::string_view STR_SPLIT_A = "-";
    static constexpr std::string_view STR_SPLIT_B = "_";

    // A user-data string longer than this is not a string the game wrote
    // (the longest real one is under 2 KB); it is refused unread.
    static constexpr std::size_t kMaxUserDataLength = 16 * 1024;

    // The game-services identifier tables come from the build's settings.
    DataManager();

    // The player-data component on the object tagged "DataManager", or null.
    static DataManager* Find(eng::Runtime& rt);
    // Finding the object, as every scene controller does before its first
    // frame: the object tagged "DataManager", or else a new one from
    // `prefab` at the origin (its creation steps have run when this returns).
    // Null when neither works; the caller then reports it (see below).
    static DataManager* FindOrCreate(eng::Runtime& rt, const eng::Template& prefab);
    // Logs kNotCreatedError and asks for a debugger break.
    static void ReportNotCreated(eng::Runtime& rt);
    static constexpr std::string_view kNotCreatedError = "ERROR: Dont create DataManager Object!";
    static constexpr std::string_view kTag = "DataManager";

    // Lifecycle.
    void onCreate() override;
    void onStart() override;
    void onApplicationPause(bool paused) override;

    // Preferences store.
    void SaveUserData();
    void LoadUserData();
    // Every player-data key, in the order SaveUserData writes them.
    static std::vector<std::string> UserDataKeys();

    // "Hard", "Medium", or "Easy" for any other value (attempt keys, analytics).
    std::string GetDifficulty() const;
    int IncrementAttempts(std::string_view attemptsName);
    int GetAttempts(std::string_view attemptsName);

    // Saved battle of the selected level and difficulty: "_" + "hard" /
    // "medium" / "easy" + "_" + level, as "_medium_5".
    std::string GenerateKeySave() const;
    bool checkSaveStateData();
    void deleteSaveStateData();

    // The cloud saved game's payload.
    std::string UserDataToString() const;
    void UserDataFromString(std::string_view sData);

    const std::string& Get_URL_STORE_QX2() const;
    const std::string& Get_URL_STORE_QX3() const;

    void VornAdsInit();

    // Game services. Everything but SignIn does nothing while signed out.
    bool isConnected();
    void DM_SubmitScore(int levelNumber, int levelDiff, int score, int scoreTime, int health);
    void DM_UnlockAchivements(int levelNumber, int levelDiff);
    void DM_ShowLeaderboard(int levelNumber, int levelDiff);
    void DM_ShowAchievements(int levelNumber, int levelDiff);
    void SignIn();
    void SignOut();
    void LoadUserDataCloud();
    void SaveUserDataCloud();

    // Steps of the cloud load and save, answered by the game-services client.
    void OnLoadGame(eng::GsStatus status, const eng::SavedGame& game);
    void OnSavedGameDataRead(eng::GsStatus status, const std::vector<std::uint8_t>& data);
    void OnSavedGame(eng::GsStatus status, const eng::SavedGame& game);
    void SaveGame(const eng::SavedGame& game, const std::string& savedString);
    void OnSavedGameWritten(eng::GsStatus status, const eng::SavedGame& game);
    // The saved game's description: "Modified data at: " + local time as
    // MM/dd/yyyy H:mm:ss (hour without a leading zero).
    static std::string SaveDescription(const std::tm& localTime);

    ENG_MESSAGES(ENG_ON(DataManager, SaveUserData))

private:
    using IdTable = std::array<std::string, MAX_COUNT_LEVELS_IN_GAME>;

    eng::Prefs& prefs();
    // Calls f(key, field) for every stored entry in write order; the field
    // is an int&, a float& or a bool& (stored as the integer 1 or 0).
    template <class F>
    void forEachEntry(F&& f);
    std::string attemptsKey(std::string_view attemptsName) const;
    // The identifier of level `levelNumber` in one of the three tables by
    // difficulty index, or null for a level or index out of range.
    const std::string* gameServicesId(const std::array<const IdTable*, 3>& tables, int levelNumber,
                                      int levelDiff) const;
    void startAnalytics();
    void setDefaults();
    void openLevels();

    // Game-services identifiers per level and difficulty, from the settings.
    IdTable LeaderBoard_EASY, LeaderBoard_MEDIUM, LeaderBoard_HARD;
    IdTable Achivements_EASY, Achivements_MEDIUM, Achivements_HARD;
};
