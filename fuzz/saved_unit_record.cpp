// A saved battle's unit record: any text through the record reader (what it
// reads writes back to a text that reads the same), then recreated in a live
// battle beside a tower of every type, which then plays on; the unit is
// taken away again afterwards.
#include <cstdint>
#include <string>

#include "battle/SavedBattle.h"
#include "battle/UnitEnemy.h"
#include "fuzz/FuzzBattle.h"
#include "fuzz/FuzzCheck.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string problem;
    if (const auto r = savedbattle::readUnitRecord(text, &problem)) {
        const std::string again = savedbattle::toText(*r);
        const auto back = savedbattle::readUnitRecord(again, &problem);
        check(back.has_value(), "a written unit record reads back", again);
        check(savedbattle::toText(*back) == again, "a unit record reads back as written", again);
    } else {
        check(!problem.empty(), "a refused unit record says why", text);
    }

    fuzzsupport::FuzzBattle& battle = fuzzsupport::FuzzBattle::get();
    battle.beginInput();
    const int before = battle.unitCount();
    eng::Ref<UnitEnemy> unit = battle.engine().CreateUnitEnemyFromString(text);
    if (battle.unitCount() > before) battle.play(1);
    if (UnitEnemy* u = unit.get()) battle.destroy(u->node());
    return 0;
}
