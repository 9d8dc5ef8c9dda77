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
//   strength 70 from wave 12   the wave strings made for waves 12 on carry
//                              about 70 percent of the hit points of the
//                              strings made without the statement (10 to
//                              300; "strength 80" alone: from wave 1), their
//                              bosses apart; repeatable, each holding until
//                              the next one's wave. The strings keep their
//                              shapes (one type, a pair, a mix) and get the
//                              shares, and where that keeps their number of
//                              units the types, that bring them there.
//                              Bosses keep their share 0.01, one unit each,
//                              and the strings the design gives, or written
//                              with "wave", stand as they are
//   wave 1 9 5(0.5), 2(0.1), 4(0.4)
//                              road 1's 9th wave string (from 1), written
//                              by hand: the rest of the statement, its runs
//                              of blanks read as one. Not for a string the
//                              design gives; it keeps every rule of a wave
//                              string (types of its road, 1 to 10 items,
//                              at most 1000 units, bosses only in the last
//                              waves with the share 0.01); a road's last
//                              string written so takes the place of its
//                              finale
//   heaviest 21                the made ground strings use no type heavier
//                              than 21 (on the ladder 1 2 3 19 4 20 5 21 6 22
//                              7 23 8 24 9 10), air ones none heavier than an
//                              air type given (11 to 15); once for each
//
// Points are design pixels of the 1024 by 768 map art, y down. A road enters
// from outside the frame at its first point and leaves at its last.
//
// A description without "strength", "wave" and "heaviest" makes the very
// strings it made before they were known.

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
    // Hit points of the made strings, in hundredths of the usual, from a
    // wave on; in the order written.
    struct Strength {
        int percent = 100;
        int fromWave = 1;
        int line = 0;
    };
    std::vector<Strength> strength;
    // Wave strings written by hand.
    struct HandWave {
        int road = 0;
        int string = 0;  // position among the road's strings, from 1
        std::string text;
        int line = 0;
    };
    std::vector<HandWave> handWaves;
    // The heaviest ground and air types the made strings may use (0: any).
    int heaviestGround = 0;
    int heaviestAir = 0;

    // The strength in force in `wave` (100 without a statement for it).
    int strengthIn(int wave) const;
    // The hand-written text of road `road`'s string `string` (from 1), or null.
    const HandWave* handWave(int road, int string) const;
};

// Reads a description. On a fault returns nothing and says in `error`
// which line is wrong and why.
std::optional<MapDescription> parseMapDescription(std::string_view text, std::string& error);

}  // namespace mapauthoring
