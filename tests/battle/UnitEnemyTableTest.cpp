// The unit-type table's regularities (a typo in one row breaks one of them).

#include <gtest/gtest.h>

#include <cmath>

#include "battle/UnitEnemyTable.h"

using namespace levelrecord;

// Rows are indexed by type minus one. The loops check rules that tie rows together, and the single
// values after them pin figures those rules do not reach.
TEST(UnitEnemyTable, Regularities) {
    const auto& t = unitEnemyTable();
    for (int type = 1; type <= 24; ++type) {
        const UNIT_ENEMY_DATA& u = t[type - 1];
        EXPECT_EQ(u.HEALTH_DAMAGE, 1) << type;
        EXPECT_EQ(u.isAir, type >= 11 && type <= 15) << type;
        EXPECT_FALSE(u.UnitName.empty());
        EXPECT_FALSE(u.imageName.empty());
    }
    // Health doubles with each type, from 100 for type 1 to 100 x 2^9 = 51200 for type 10; these
    // values are exact in float, so plain equality holds.
    for (int type = 1; type <= 10; ++type)
        EXPECT_EQ(t[type - 1].HEALTH, 100.0f * std::ldexp(1.0f, type - 1)) << type;
    for (int type = 19; type <= 24; ++type) {
        const UNIT_ENEMY_DATA& v = t[type - 1];
        const UNIT_ENEMY_DATA& base = t[type - 19 + 2];  // types 3 to 8
        // Type 19 reads index 2, type 3: 400 x 1.5 = 600.
        EXPECT_EQ(v.HEALTH, base.HEALTH * 1.5f) << type;
        EXPECT_EQ(v.width, base.width) << type;
        EXPECT_EQ(v.height, base.height) << type;
        EXPECT_EQ(v.MONEY, base.MONEY) << type;
        EXPECT_EQ(v.isAnimated, base.isAnimated) << type;
    }
    // Types 16 to 18 fall outside both health rules.
    EXPECT_EQ(t[15].HEALTH, 27669.0f);
    EXPECT_EQ(t[16].HEALTH, 52249.0f);
    EXPECT_EQ(t[17].HEALTH, 257500.0f);
    EXPECT_EQ(t[0].VELOSITY, 1.7f);
    EXPECT_EQ(t[2].VELOSITY, 3.0f);
    // Type 19 is slower than its base, type 3 (2.8 against 3.0), so the loop above does not
    // compare speeds.
    EXPECT_EQ(t[18].VELOSITY, 2.8f);
    EXPECT_EQ(t[22].UnitName, "Tank Medium2");
    EXPECT_EQ(t[21].imageName, "tank2__light01");
}
