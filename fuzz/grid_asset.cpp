// The buildable-ground grid asset: any bytes as a map's grid, read by the
// placement test of a tower (of a type picked by the input's length) held over points all over the map
// (corners and edges, the road, open ground, points just beyond the map),
// in a live battle; one accepted point is then built on and the battle
// plays a frame.
#include <array>
#include <cstdint>
#include <vector>

#include "battle/Tower.h"
#include "battle/TowerBuild.h"
#include "fuzz/FuzzBattle.h"
#include "platform/application.h"

namespace {

constexpr eng::Vec2 kPoints[] = {
    {1, 1},       {2047, 1535}, {0, 0},       {-3, -3},    {2048, 1536}, {1024, 768},  {3, 1535},
    {2047, 3},    {400, 1150},  {490, 1265},  {1500, 300}, {30, 760},    {2020, 760},  {1024, 1530},
    {1024, 6},    {-1, 700},    {700, -1},    {2049, 9},   {9, 1537},    {1800, 1400}, {15, 15},
    {2040, 20},   {20, 1520},   {1200, 200},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::FuzzBattle& battle = fuzzsupport::FuzzBattle::get();
    battle.beginInput();
    gameEngine& e = battle.engine();
    const std::vector<std::uint8_t> kept = e.bytesGrid;
    e.bytesGrid.assign(data, data + size);

    // One tower of each type held over the map, never built.
    static std::array<eng::Ref<Tower>, 6> held;
    static eng::Runtime* heldIn = nullptr;
    if (heldIn != &battle.runtime()) {
        heldIn = &battle.runtime();
        for (int type = 101; type <= 106; ++type) {
            e.selectNumberTower = type;
            held[static_cast<std::size_t>(type - 101)] = towerbuild::startDrag(e, {0, 0, -4});
            e.createdTowerObject = nullptr;
            e.createdTower = nullptr;
        }
        e.selectedTower = nullptr;
    }
    // The pointer in the middle of the screen, off the HUD.
    const auto& app = battle.runtime().service<eng::Application>();
    const eng::Vec2 pointer{app.screenWidth() / 2.0f, app.screenHeight() / 2.0f};
    eng::Vec2 accepted{-1, -1};
    int acceptedType = 0;
    // One type an input, by the input's length, so every type's footprint
    // meets every grid.
    const std::size_t k = size % held.size();
    if (Tower* t = held[k].get()) {
        for (const eng::Vec2& p : kPoints) {
            t->centerFloat = p;
            if (towerbuild::placementTest(e, t, pointer) == towerbuild::Verdict::Accepted && !acceptedType) {
                accepted = p;
                acceptedType = 101 + static_cast<int>(k);
            }
        }
        t->centerFloat = {-1000, -1000};  // out of the other placement tests' way
    }
    if (acceptedType) {
        e.MoneyCount = 100000;
        const towerbuild::Outcome o = towerbuild::buildAt(e, acceptedType, accepted);
        battle.play(1);
        if (Tower* t = o.tower.get()) battle.destroy(t->node());
    }
    e.bytesGrid = kept;
    return 0;
}
