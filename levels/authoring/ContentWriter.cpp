#include "levels/authoring/ContentWriter.h"

#include <cstddef>

namespace mapauthoring {

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string laneName(std::size_t r, std::size_t k) {
    return "kRoad" + std::to_string(r) + "Lane" + std::to_string(k + 1);
}

}  // namespace

std::string writeContentSource(const MapFacts& facts, const MadeContent& content, const std::string& descriptionPath) {
    const std::string cls(facts.className);
    const std::size_t roads = facts.roads.size();
    std::string s;
    s += "// Map " + std::to_string(facts.map) + "'s roads and wave strings, made by td_make_maps from\n";
    s += "// " + descriptionPath + " and the map's facts (levels/" + cls + ".cpp).\n";
    s += "// Generated: do not edit. Change the description and run\n";
    s += "//   cmake --build --preset default --target td_make_maps && build/default/app/td_make_maps\n";
    s += "#include \"levels/" + cls + ".h\"\n\nnamespace {\n";

    for (std::size_t r = 0; r < roads; ++r) {
        for (std::size_t k = 0; k < 4; ++k) {
            const std::vector<int>& lane = content.lanes[r][k];
            s += "\n// Road " + std::to_string(r) + (r == 0 ? " (air)" : "") + ", lane " + std::to_string(k + 1) + ": " +
                 std::to_string(lane.size() / 2) + " points.\n";
            s += "constexpr int " + laneName(r, k) + "[] = {\n";
            std::string line = "   ";
            for (std::size_t i = 0; i + 1 < lane.size(); i += 2) {
                const std::string pair = " " + std::to_string(lane[i]) + ", " + std::to_string(lane[i + 1]) + ",";
                if (line.size() + pair.size() > 100) {
                    s += line + "\n";
                    line = "   ";
                }
                line += pair;
            }
            s += line + "\n};\n";
        }
    }

    for (std::size_t r = 0; r < roads; ++r) {
        const auto& active = facts.roads[r].activeWaves;
        s += "\nconstexpr const char* kRoad" + std::to_string(r) + "Waves[] = {\n";
        for (std::size_t j = 0; j < content.waves[r].size(); ++j) {
            const std::string item = "    " + quoted(content.waves[r][j]) + ",";
            const std::string note = j < active.size() ? "wave " + std::to_string(active[j]) : "never spawned";
            s += item + std::string(item.size() < 56 ? 56 - item.size() : 1, ' ') + "// " + note + "\n";
        }
        s += "};\n";
    }

    s += "\nconstexpr MapContent kContent{\n    {{\n";
    for (std::size_t r = 0; r < roads; ++r)
        s += "        {" + laneName(r, 0) + ", " + laneName(r, 1) + ", " + laneName(r, 2) + ", " + laneName(r, 3) + "},\n";
    s += "    }},\n    {";
    for (std::size_t r = 0; r < roads; ++r) s += (r ? ", kRoad" : "kRoad") + std::to_string(r) + "Waves";
    s += "},\n};\n\n}  // namespace\n\n";
    s += "const MapContent& " + cls + "::content() { return kContent; }\n";
    return s;
}

}  // namespace mapauthoring
