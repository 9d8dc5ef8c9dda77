// Map 18's roads and wave strings, made by td_make_maps from
// content/levels/maps/map18.txt and the map's facts (levels/level18.cpp).
// Generated: do not edit. Change the description and run
//   cmake --build --preset default --target td_make_maps && build/default/app/td_make_maps
#include "levels/level18.h"

namespace {

// Road 0 (air), lane 1: 10 points.
constexpr int kRoad0Lane1[] = {
    418, -52, 492, 29, 565, 110, 639, 192, 711, 274, 784, 356, 857, 438, 930, 520, 1003, 602,
    1076, 684,
};

// Road 0 (air), lane 2: 10 points.
constexpr int kRoad0Lane2[] = {
    406, -41, 480, 40, 554, 121, 627, 203, 700, 285, 772, 367, 845, 449, 918, 531, 991, 613,
    1064, 695,
};

// Road 0 (air), lane 3: 10 points.
constexpr int kRoad0Lane3[] = {
    394, -31, 468, 50, 542, 132, 615, 213, 688, 295, 760, 378, 833, 460, 906, 541, 979, 623,
    1052, 705,
};

// Road 0 (air), lane 4: 9 points.
constexpr int kRoad0Lane4[] = {
    382, -20, 465, 71, 548, 163, 630, 255, 712, 347, 794, 440, 876, 532, 958, 624, 1040, 716,
};

// Road 1, lane 1: 16 points.
constexpr int kRoad1Lane1[] = {
    262, -45, 259, 86, 336, 182, 467, 183, 597, 182, 728, 185, 852, 219, 901, 335, 827, 433,
    697, 446, 566, 447, 435, 447, 305, 456, 226, 551, 237, 681, 262, 810,
};

// Road 1, lane 2: 16 points.
constexpr int kRoad1Lane2[] = {
    254, -45, 251, 86, 324, 187, 454, 192, 585, 190, 716, 192, 842, 222, 893, 335, 814, 429,
    683, 439, 553, 439, 422, 439, 292, 452, 218, 553, 229, 683, 254, 811,
};

// Road 1, lane 3: 16 points.
constexpr int kRoad1Lane3[] = {
    246, -45, 243, 86, 312, 191, 442, 201, 573, 198, 703, 199, 831, 224, 885, 336, 801, 423,
    670, 431, 539, 431, 408, 431, 280, 449, 209, 554, 221, 684, 246, 813,
};

// Road 1, lane 4: 16 points.
constexpr int kRoad1Lane4[] = {
    238, -45, 235, 86, 300, 194, 429, 209, 560, 206, 691, 206, 820, 228, 877, 337, 788, 417,
    657, 424, 526, 423, 395, 423, 267, 447, 201, 555, 213, 686, 238, 814,
};

// Road 2, lane 1: 15 points.
constexpr int kRoad2Lane1[] = {
    -50, 195, 97, 195, 245, 195, 393, 195, 540, 195, 688, 194, 832, 222, 887, 348, 778, 430,
    630, 436, 483, 435, 335, 438, 220, 519, 222, 665, 250, 810,
};

// Road 2, lane 2: 15 points.
constexpr int kRoad2Lane2[] = {
    -50, 203, 97, 203, 243, 203, 390, 203, 537, 203, 684, 202, 827, 229, 876, 355, 759, 423,
    612, 428, 465, 427, 319, 432, 210, 522, 214, 667, 242, 811,
};

// Road 2, lane 3: 15 points.
constexpr int kRoad2Lane3[] = {
    -50, 211, 96, 211, 242, 211, 388, 211, 534, 211, 680, 210, 823, 235, 865, 361, 740, 416,
    594, 420, 448, 419, 303, 428, 201, 524, 206, 669, 234, 813,
};

// Road 2, lane 4: 15 points.
constexpr int kRoad2Lane4[] = {
    -50, 219, 95, 219, 240, 219, 386, 219, 531, 219, 676, 218, 818, 242, 853, 367, 721, 409,
    576, 411, 431, 411, 287, 425, 192, 527, 199, 672, 226, 814,
};

// Road 3, lane 1: 14 points.
constexpr int kRoad3Lane1[] = {
    432, -44, 437, 92, 535, 177, 673, 170, 810, 185, 906, 276, 886, 407, 762, 456, 623, 460,
    485, 459, 347, 461, 244, 537, 247, 674, 274, 810,
};

// Road 3, lane 2: 14 points.
constexpr int kRoad3Lane2[] = {
    424, -45, 429, 92, 522, 184, 660, 179, 798, 191, 898, 276, 876, 407, 749, 448, 610, 452,
    472, 451, 333, 454, 235, 538, 240, 675, 266, 811,
};

// Road 3, lane 3: 14 points.
constexpr int kRoad3Lane3[] = {
    416, -45, 420, 92, 510, 190, 648, 187, 786, 196, 889, 277, 866, 407, 735, 441, 597, 444,
    458, 443, 320, 448, 226, 539, 232, 677, 258, 813,
};

// Road 3, lane 4: 14 points.
constexpr int kRoad3Lane4[] = {
    408, -46, 411, 92, 497, 195, 635, 196, 774, 203, 881, 277, 855, 406, 722, 433, 583, 436,
    445, 435, 306, 443, 218, 540, 224, 678, 250, 814,
};

constexpr const char* kRoad0Waves[] = {
    "11",                                               // wave 5
    "12, 11",                                           // wave 11
    "11, 12",                                           // wave 15
    "12, 11",                                           // wave 17
    "14(0.4), 13(0.4), 11(0.2)",                        // wave 21
    "15(0.5), 11(0.05), 14(0.4), 11(0.05)",             // wave 24
    "15(0.4), 14(0.4), 12(0.2)",                        // wave 26
    "15(0.5), 13(0.5)",                                 // never spawned
    "15(0.3), 14(0.5), 13(0.2)",                        // never spawned
};

constexpr const char* kRoad1Waves[] = {
    "1",                                                // wave 1
    "2",                                                // wave 3
    "2",                                                // wave 5
    "2",                                                // wave 7
    "19, 3, 2",                                         // wave 9
    "19, 3",                                            // wave 11
    "3, 19",                                            // wave 13
    "5, 20",                                            // wave 15
    "21, 5",                                            // wave 17
    "6(0.25), 21(0.45), 5(0.2)",                        // wave 19
    "22(0.5), 21(0.5)",                                 // wave 21
    "22(0.6), 21(0.4)",                                 // wave 23
    "7(0.4), 22(0.4), 21(0.2), 16(0.01)",               // wave 25
    "7(0.3), 22(0.5), 6(0.2)",                          // wave 27
    "23(0.4), 7(0.4), 6(0.2), 17(0.01)",                // wave 29
};

constexpr const char* kRoad2Waves[] = {
    "1",                                                // wave 2
    "1",                                                // wave 4
    "2",                                                // wave 6
    "2",                                                // wave 8
    "19, 3, 2",                                         // wave 10
    "19, 3",                                            // wave 12
    "20, 19",                                           // wave 14
    "21, 5, 20",                                        // wave 16
    "6(0.4), 21(0.4), 20(0.2)",                         // wave 18
    "22(0.4), 6(0.4), 5(0.2)",                          // wave 20
    "22(0.6), 21(0.4)",                                 // wave 22
    "7(0.5), 5(0.05), 22(0.4), 5(0.05)",                // wave 24
    "23(0.4), 7(0.4), 6(0.2), 16(0.01)",                // wave 26
    "23(0.3), 7(0.5), 22(0.2)",                         // wave 28
    "8(0.5), 7(0.5), 18(0.01), 17(0.01)",               // wave 30
};

constexpr const char* kRoad3Waves[] = {
    "1",                                                // wave 2
    "1",                                                // wave 4
    "2",                                                // wave 6
    "2",                                                // wave 8
    "19, 3, 2",                                         // wave 10
    "19, 3",                                            // wave 12
    "20, 19",                                           // wave 14
    "21, 5, 20",                                        // wave 16
    "6(0.4), 21(0.4), 20(0.2)",                         // wave 18
    "22(0.4), 6(0.4), 5(0.2)",                          // wave 20
    "22(0.6), 21(0.4)",                                 // wave 22
    "7(0.5), 5(0.05), 22(0.4), 5(0.05)",                // wave 24
    "23(0.4), 7(0.4), 6(0.2), 16(0.01)",                // wave 26
    "23(0.3), 7(0.5), 22(0.2)",                         // wave 28
    "8(0.5), 7(0.5), 17(0.01), 16(0.01)",               // wave 30
};

constexpr MapContent kContent{
    {{
        {kRoad0Lane1, kRoad0Lane2, kRoad0Lane3, kRoad0Lane4},
        {kRoad1Lane1, kRoad1Lane2, kRoad1Lane3, kRoad1Lane4},
        {kRoad2Lane1, kRoad2Lane2, kRoad2Lane3, kRoad2Lane4},
        {kRoad3Lane1, kRoad3Lane2, kRoad3Lane3, kRoad3Lane4},
    }},
    {kRoad0Waves, kRoad1Waves, kRoad2Waves, kRoad3Waves},
};

}  // namespace

const MapContent& level18::content() { return kContent; }
