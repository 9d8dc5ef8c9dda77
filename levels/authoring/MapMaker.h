#pragma once
// Makes a map's content from its description and checks it: the lanes of
// every road, the wave strings left to the author, the C++ source the game
// compiles them from, the buildable-ground picture and grid drawn from the
// lanes, and the review picture. The same description always gives the
// same bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelTables.h"
#include "levels/authoring/ContentWriter.h"
#include "levels/authoring/MapCheck.h"
#include "platform/image.h"

namespace mapauthoring {

struct MadeMap {
    std::string error;          // the description cannot be made into a map
    MadeContent content;
    std::string source;         // levels/generated/<class>_content.cpp; empty for a hand-written map
    eng::Image ground;          // content/levels/level<N>_grid.png
    std::vector<std::uint8_t> grid;  // content/levels/level<N>_grid.bin
    eng::Image review;          // content/levels/review/map<N>.png
    MapReport report;           // the checks on the finished map
    int budgetUsed = 0;         // most units the author let one ground wave string bring
};

// Where a class's files live in the source tree.
std::string descriptionPath(int map);      // content/levels/maps/map<N>.txt
std::string sourcePath(const TableClass& cls);  // levels/generated/<class>_content.cpp
std::string groundPath(int map);           // content/levels/level<N>_grid.png
std::string gridPath(int map);             // content/levels/level<N>_grid.bin
std::string reviewPath(int map);           // content/levels/review/map<N>.png
inline constexpr const char* kSheetPath = "content/levels/review/all_maps.png";

// A map made from its description (maps 2 to 21).
MadeMap makeMap(const TableClass& cls, std::string_view description);

// A map whose content is written by hand (map 1, and the table no battle
// loads): its pictures, grid and checks from the compiled table.
MadeMap makeFromTable(const TableClass& cls);

// Whether the class's content is made from a description.
bool madeFromDescription(const TableClass& cls);

}  // namespace mapauthoring
