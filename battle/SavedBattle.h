#pragma once
// The saved battle's three records as plain data, and their text.
//
// A saved battle is one player record (the battle's counters and HUD
// texts), one record per living enemy unit and one per built tower, each a
// line of "|"-separated fields written with the player data's text-record
// codec. Field 0 of every record is its own field count: 26 for the player
// and unit records, 29 for the tower record. Integers are plain decimal,
// floats the general format with at most 7 significant digits and "." as
// the decimal separator, booleans "True" / "False", texts as they are.
// Floats read back also with "," group separators in their whole part and
// with an exponent ("1,234.5" is 1234.5), as a number field is read.
//
// Reading is all or nothing: a record whose field count is wrong or one of
// whose fields does not parse gives no record at all (with the reason), so
// nothing of a damaged record reaches the battle. Whether the values make
// sense for the map being played is tested apart (SavedBattleLimits.h).
//
// Keys in the preferences store, after the level-and-difficulty prefix P
// (as "_medium_5"): P + "PD_1" the player record, P + "UEC_1" the number of
// unit records, P + "UE_1" + i unit record i (from 1), P + "TC_1" and
// P + "T_1" + i the same for towers.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace savedbattle {

inline constexpr int kPlayerFields = 26;
inline constexpr int kPlayerFieldsMin = 25;  // an older record without HealthFull
inline constexpr int kHealthFullOfShortRecord = 20;
inline constexpr int kUnitFields = 26;
inline constexpr int kTowerFields = 29;
inline constexpr int kRoadsKept = 7;  // wave positions of roads 0 to 6

struct PlayerRecord {
    float gameSpeedFloat = 1.0f;  // 1 normal, 2 fast
    int HealthCurrent = 0;
    int MoneyCount = 0;
    int scores = 0;
    int gameGlobalTime = 0;       // ticks
    int gameTime = 0;             // kept, not restored
    int gameCounter = 0;          // wave machine counter
    int CountPathLevel = 0;       // kept, not restored
    std::array<int, kRoadsKept> currentIndex{};  // 0 for a road the map lacks
    int currentlevel = 0;         // compared with the player data
    int CurrentWave = 1;
    float levelDifficultyValue = 0.0f;  // compared with the player data
    bool isFirstWave = false;
    bool isStartNextWave = false;
    bool gameLoopBusy = false;    // kept, not restored
    int statusButtonWave = 0;
    std::string labelWave;        // text of "Label_Wave"
    std::string labelInfo;        // text of "Label_Info"
    int HealthFull = kHealthFullOfShortRecord;
    bool operator==(const PlayerRecord&) const = default;
};

struct UnitRecord {
    eng::Vec2 centerFloat;        // points
    eng::Vec3 position;           // the unit's object, world units
    int UnitType = 0;
    bool isAnimated = false;
    std::string imageName;
    int flameTimeCounter = 0;
    int flameTime = 0;
    float flameTimeDamage = 0.0f;
    int delayCounter = 0;
    float delayFactorCurrent = 0.0f;
    float Velosity = 0.0f;
    int counterAir = 0;
    eng::Vec2 TargetCoordinateFloat;
    float MaxVelosity = 0.0f;
    int selectedPath = 0;         // road
    int selectedPathRandom = 0;   // lane
    bool isAir = false;
    int typeSourceUnit = 0;
    float direction = 0.0f;       // radians
    float HealthCurrent = 0.0f;
    float HealthFull = 0.0f;
    bool operator==(const UnitRecord&) const = default;
};

struct TowerRecord {
    int UpgradeStage = 0;
    eng::Vec2 centerFloat;        // points
    eng::Vec3 position;           // the tower's object
    int UnitType = 0;             // 101 to 106
    int counterUpdateProgress = 0;
    int isUpgrade = 0;
    int maxUpdateProgress = 0;
    bool isBusy = false;
    bool isRotate = false;
    int countTimer = 0;
    float direction = 0.0f;
    float angleTower = 0.0f;
    float spriteAngleTower = 0.0f;  // degrees
    int FireCounter = 0;
    int currentPipe = 0;
    std::string labelUpgradeStatus;
    int typeSearchTarget = 0;
    int MaxCounterAbilityProgress = 0;
    int counterAbilityProgress = 0;
    int MaxCounterAbility = 0;
    int counterAbility = 0;
    bool isEnableAbility = false;
    int FireInterval_SAVE = 0;
    int TimeIceFlame_SAVE = 0;
    float PowerCurrent__SAVE = 0.0f;
    bool operator==(const TowerRecord&) const = default;
};

std::string toText(const PlayerRecord& r);
std::string toText(const UnitRecord& r);
std::string toText(const TowerRecord& r);

// The record in `text`, or nothing with `problem` saying why. The player
// record takes any field count of at least 25 that matches its field 0
// (HealthFull is 20 in a 25-field record; fields after the 26th are not
// read); the unit and tower records take exactly 26 and 29 fields. Fields
// may carry white space around them, and numbers a "+".
std::optional<PlayerRecord> readPlayerRecord(std::string_view text, std::string* problem = nullptr);
std::optional<UnitRecord> readUnitRecord(std::string_view text, std::string* problem = nullptr);
std::optional<TowerRecord> readTowerRecord(std::string_view text, std::string* problem = nullptr);

// Key of record `index` (from 1) under `prefix`: prefix + stem + index,
// with no separator ("_medium_5" "UE_1" 12 is "_medium_5UE_112").
std::string recordKey(std::string_view prefix, std::string_view stem, int index);

}  // namespace savedbattle
