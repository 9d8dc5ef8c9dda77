#pragma once
// The C++ source of a map's generated content (levels/generated/), written
// the same way every time, so a rebuild gives the committed file byte for
// byte.

#include <array>
#include <string>
#include <vector>

#include "levels/MapFacts.h"

namespace mapauthoring {

struct MadeContent {
    std::array<std::array<std::vector<int>, 4>, 5> lanes;
    std::array<std::vector<std::string>, 5> waves;
};

// `descriptionPath` is the description's path inside the source tree.
std::string writeContentSource(const MapFacts& facts, const MadeContent& content, const std::string& descriptionPath);

}  // namespace mapauthoring
