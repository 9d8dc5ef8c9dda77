#pragma once
// The hand-written description a map's roads and waves are made from
// (content/levels/maps/mapN.txt). One statement a line; a line that begins
// with a blank continues the statement above; "#" starts a comment.
//
//   map 7                      the map the file describes (first statement)
//   air x,y x,y ...            the air route: the centre of road 0's lanes
//   road 1 x,y x,y ...         a ground road's centre line, from its entry
//   spread 1 30                lanes 1 and 4 of a road lie this far apart
//                              (design pixels; 24 on the ground, 48 in the
//                              air unless given)
//   end 0 3 59,748             lane 3 of road 0 stops at this point
//   finale 1 17 16             the bosses of road 1's last wave string
//   crowd 150                  the ground waves bring this many units in a
//                              hundred of the usual number (100 to 300),
//                              of lighter types: the same strength in more,
//                              smaller units, which pay more when killed
//
// Points are design pixels of the 1024 by 768 map art, y down. A road enters
// from outside the frame at its first point and leaves at its last.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapauthoring {

struct DesignPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DesignPoint&) const = default;
};

struct ForcedEnd {
    int road = 0;
    int lane = 0;  // 1 to 4
    DesignPoint at;
};

struct MapDescription {
    int map = 0;
    // centre[road]: the road's centre line; empty for a road not described.
    std::array<std::vector<DesignPoint>, 5> centre;
    // spread[road]: distance between lanes 1 and 4; 0 for the default.
    std::array<int, 5> spread{};
    std::vector<ForcedEnd> ends;
    // finale[road]: boss types of the road's last wave string.
    std::array<std::vector<int>, 5> finale;
    // Units of the ground waves, in hundredths of the usual number.
    int crowd = 100;
};

// Reads a description. On a fault returns nothing and says in `error`
// which line is wrong and why.
std::optional<MapDescription> parseMapDescription(std::string_view text, std::string& error);

}  // namespace mapauthoring
