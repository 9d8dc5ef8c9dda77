// The battle runner's build script: any text read as a script; each tower
// it builds is dropped on the map of a live battle as the script player
// drops it, and taken away again.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/Tower.h"
#include "battle/TowerBuild.h"
#include "content/battle/BuildScript.h"
#include "fuzz/FuzzBattle.h"
#include "fuzz/FuzzCheck.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const content::battle::BuildScriptParse parsed = content::battle::parseBuildScript(text);
    check(parsed.script.has_value() != !parsed.error.empty(), "a script reads or says which line is wrong", text);
    if (!parsed.script) return 0;

    fuzzsupport::FuzzBattle& battle = fuzzsupport::FuzzBattle::get();
    battle.beginInput();
    gameEngine& e = battle.engine();
    e.MoneyCount = 100000;
    std::vector<eng::Ref<Tower>> built;
    int steps = 0;
    for (const content::battle::BuildStep& s : parsed.script->steps) {
        if (s.action != content::battle::BuildStep::Action::Build || ++steps > 8) continue;
        const towerbuild::Outcome o = towerbuild::buildAt(e, s.towerType, s.point);
        if (o.tower.get()) built.push_back(o.tower);
    }
    if (!built.empty()) battle.play(1);
    for (eng::Ref<Tower>& t : built)
        if (Tower* tower = t.get()) battle.destroy(tower->node());
    return 0;
}
