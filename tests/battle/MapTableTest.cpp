// Which map table the level record loads when an object carries several.

#include <gtest/gtest.h>

#include "battle/LevelData.h"
#include "battle/MapTable.h"
#include "platform/headless.h"

namespace {
// Stands in for a map table with a rank the test picks, so that several can sit on one node and
// MapTable::findOn must return the highest-ranked, or null if none qualifies.
class RankedTable : public MapTable {
public:
    explicit RankedTable(int rank) : rank_(rank) {}
    int tableRank() const override { return rank_; }
    void InitLevelData(LevelData&) override {}

private:
    int rank_;
};
}  // namespace

TEST(MapTable, TheHighestRankPresentWinsAndRankZeroIsNeverAsked) {
    eng::HeadlessRuntime rt;
    eng::Node& engine = rt.createNode("Engine");
    EXPECT_EQ(MapTable::findOn(engine), nullptr);

    auto& unused = engine.addComponent<RankedTable>(0);
    EXPECT_EQ(MapTable::findOn(engine), nullptr) << "a table ranked 0 is never asked for";

    auto& map20 = engine.addComponent<RankedTable>(20);
    auto& map3 = engine.addComponent<RankedTable>(3);
    auto& map21 = engine.addComponent<RankedTable>(21);
    // 21 beats 20 and 3, and the rank 0 table still attached does not get in the way.
    EXPECT_EQ(MapTable::findOn(engine), &map21);
    (void)unused;
    (void)map20;
    (void)map3;
}
