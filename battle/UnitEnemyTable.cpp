/*
 * Holds the fixed stats of the enemy unit types and turns a row into battle values. The rows are
 * built once, on the first call of unitEnemyTable, and are read-only afterwards. battleHealth and
 * killMoney keep no state: they take a row plus the factors of difficulty or map and leave the row
 * unchanged.
 */
#include "battle/UnitEnemyTable.h"

#include "battle/gameEngine_internal.h"

namespace levelrecord {

namespace {

UNIT_ENEMY_DATA row(const char* name, const char* image, float health, int money, float speed, bool air,
                    float width, float height, bool animated) {
    UNIT_ENEMY_DATA d;
    d.HEALTH = health;
    // The same for every type, so a boss that arrives costs the player no more health than a
    // soldier.
    d.HEALTH_DAMAGE = 1;
    d.MONEY = money;
    d.UnitName = name;
    d.VELOSITY = speed;
    d.isAir = air;
    d.width = width;
    d.height = height;
    d.imageName = image;
    d.isAnimated = animated;
    return d;
}

// Row order is the key: a type's row sits at type minus 1, so a row inserted in the middle
// renumbers the types after it. The air flag must agree with gameEngine::isAirType, which goes by
// the numbers 11 to 15. Surplus rows fail to compile, but missing ones silently leave default
// entries at the end.
std::array<UNIT_ENEMY_DATA, MAX_COUNT_UNITS> makeTable() {
    constexpr bool yes = true;
    constexpr bool no = false;
    return {{
        row("Soldier", "Soldier01", 100.0f, 1, 1.7f, no, 32.0f, 32.0f, yes),
        row("Soldier Armored", "Soldier_armored01", 200.0f, 1, 1.7f, no, 43.0f, 43.0f, yes),
        row("Jeep", "jeep01", 400.0f, 2, 3.0f, no, 36.0f, 63.0f, no),
        row("Truck", "truck01", 800.0f, 2, 1.7f, no, 40.0f, 96.0f, no),
        row("Bron", "Bron01", 1600.0f, 3, 1.7f, no, 43.0f, 97.0f, no),
        row("Tank Light", "tank_light01", 3200.0f, 3, 1.7f, no, 40.0f, 102.0f, no),
        row("Tank Medium", "tank_medium01", 6400.0f, 4, 1.7f, no, 42.0f, 104.0f, yes),
        row("Tank Heavy", "tank_heavy01", 12800.0f, 4, 1.7f, no, 44.0f, 88.0f, yes),
        row("Mech", "meccha0000", 25600.0f, 5, 1.7f, no, 70.0f, 76.0f, yes),
        row("Mech Heavy", "meccha_strong0000", 51200.0f, 5, 1.7f, no, 90.0f, 82.0f, yes),
        row("Air1", "air101", 270.0f, 2, 2.5f, yes, 45.0f, 65.0f, yes),
        row("Air2", "air102", 540.0f, 4, 3.0f, yes, 85.0f, 116.0f, no),
        row("Air3", "air103", 1080.0f, 10, 3.5f, yes, 110.0f, 150.0f, no),
        row("Air4", "air104", 2160.0f, 14, 2.1f, yes, 130.0f, 143.0f, no),
        row("Air5", "air105", 4320.0f, 20, 1.8f, yes, 320.0f, 148.0f, no),
        row("Bron Boss", "Bron_boss01", 27669.0f, 30, 1.2f, no, 60.0f, 109.0f, no),
        row("Tank Boss", "tank_boss01", 52249.0f, 50, 1.2f, no, 70.0f, 141.0f, yes),
        row("Mech Boss", "meccha_boss0000", 257500.0f, 100, 1.2f, no, 141.0f, 129.0f, yes),
        row("Jeep 2", "jeep2_01", 600.0f, 2, 2.8f, no, 36.0f, 63.0f, no),
        row("Truck 2", "truck2_01", 1200.0f, 2, 1.7f, no, 40.0f, 96.0f, no),
        row("Bron 2", "Bron2_01", 2400.0f, 3, 1.7f, no, 43.0f, 97.0f, no),
        row("Tank Light 2", "tank2__light01", 4800.0f, 3, 1.7f, no, 40.0f, 102.0f, no),
        row("Tank Medium2", "tank2__medium01", 9600.0f, 4, 1.7f, no, 42.0f, 104.0f, yes),
        row("Tank Heavy2", "tank2__heavy01", 19200.0f, 4, 1.7f, no, 44.0f, 88.0f, yes),
    }};
}

}  // namespace

const std::array<UNIT_ENEMY_DATA, MAX_COUNT_UNITS>& unitEnemyTable() {
    static const std::array<UNIT_ENEMY_DATA, MAX_COUNT_UNITS> table = makeTable();
    return table;
}

float battleHealth(const UNIT_ENEMY_DATA& row, float difficulty, float mapFactor) {
    float health = row.HEALTH * difficulty;
    // A factor of 0 means "no scaling", not zero health: 100 at difficulty 1.5 stays 150, while a
    // factor of 2 gives 300.
    if (mapFactor > 0.0001f) health = health * mapFactor;
    return health;
}

int killMoney(const UNIT_ENEMY_DATA& row, float moneyFactor) {
    // Fractions are dropped: 5 at factor 1.5 pays 7, and 1 at 0.5 pays nothing. Unlike health, a
    // factor of 0 does count here.
    return battle::truncToInt(moneyFactor * static_cast<float>(row.MONEY));
}

}  // namespace levelrecord
