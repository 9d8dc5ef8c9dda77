// The buildable-ground grid asset: any bytes as a map's grid, read by the
// placement test of towers dropped all over the map (its corners and edges,
// the road, open ground, and points just beyond the map), in a live battle.
#include <cstdint>
#include <vector>

#include "battle/Tower.h"
#include "battle/TowerBuild.h"
#include "fuzz/FuzzBattle.h"

namespace {

constexpr eng::Vec2 kPoints[] = {
    {1, 1},       {2047, 1535}, {0, 0},       {-3, -3},    {2048, 1536}, {1024, 768},  {3, 1535},
    {2047, 3},    {400, 1150},  {490, 1265},  {1500, 300}, {30, 760},    {2020, 760},  {1024, 1530},
    {1024, 6},    {-1, 700},    {700, -1},    {2049, 9},   {9, 1537},    {1800, 1400},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::FuzzBattle& battle = fuzzsupport::FuzzBattle::get();
    battle.beginInput();
    gameEngine& e = battle.engine();
    const std::vector<std::uint8_t> kept = e.bytesGrid;
    e.bytesGrid.assign(data, data + size);
    e.MoneyCount = 100000;

    std::vector<eng::Ref<Tower>> built;
    int type = 101 + static_cast<int>(size % 6);
    for (const eng::Vec2& p : kPoints) {
        const towerbuild::Outcome o = towerbuild::buildAt(e, type, p);
        if (o.tower.get()) built.push_back(o.tower);
        type = type == 106 ? 101 : type + 1;
    }
    battle.play(1);
    for (eng::Ref<Tower>& t : built)
        if (Tower* tower = t.get()) battle.destroy(tower->node());
    e.bytesGrid = kept;
    return 0;
}
