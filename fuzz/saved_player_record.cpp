// The saved battle's player record: any text through the record reader
// (what it reads must write back to a text that reads the same), then into
// a live battle as a continued battle applies it, which then plays on.
#include <cstdint>
#include <string>
#include <string_view>

#include "battle/SavedBattle.h"
#include "fuzz/FuzzBattle.h"
#include "fuzz/FuzzCheck.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string problem;
    if (const auto r = savedbattle::readPlayerRecord(text, &problem)) {
        const std::string again = savedbattle::toText(*r);
        const auto back = savedbattle::readPlayerRecord(again, &problem);
        check(back.has_value(), "a written player record reads back", again);
        check(savedbattle::toText(*back) == again, "a player record reads back as written", again);
    } else {
        check(!problem.empty(), "a refused player record says why", text);
    }

    // The battle the record is applied to plays on a little with it, then
    // takes its own record back.
    fuzzsupport::FuzzBattle& battle = fuzzsupport::FuzzBattle::get();
    battle.beginInput();
    if (battle.engine().PlayerDataFromString(text)) {
        battle.play(1);
        battle.restorePlayerRecord();
    }
    return 0;
}
