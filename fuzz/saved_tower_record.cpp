// A saved battle's tower record: any text through the record reader (what
// it reads writes back to a text that reads the same), then recreated in a
// live battle whose first wave walks past, which then plays on; the tower
// panel's upgrade and boost are pressed on it as a player would (the saved
// boost values come back when a boost ends, and both change them); the
// tower is taken away again afterwards.
#include <cstdint>
#include <string>

#include "battle/SavedBattle.h"
#include "battle/Tower.h"
#include "fuzz/FuzzBattle.h"
#include "fuzz/FuzzCheck.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string problem;
    if (const auto r = savedbattle::readTowerRecord(text, &problem)) {
        const std::string again = savedbattle::toText(*r);
        const auto back = savedbattle::readTowerRecord(again, &problem);
        check(back.has_value(), "a written tower record reads back", again);
        check(savedbattle::toText(*back) == again, "a tower record reads back as written", again);
    } else {
        check(!problem.empty(), "a refused tower record says why", text);
    }

    fuzzsupport::FuzzBattle& battle = fuzzsupport::FuzzBattle::get();
    battle.beginInput();
    eng::Ref<Tower> tower = battle.engine().CreateTowerFromString(text);
    if (tower) {
        battle.play(1);
        battle.pressUpgradeAndBoost(tower);
        if (Tower* t = tower.get()) battle.destroy(t->node());
    }
    return 0;
}
