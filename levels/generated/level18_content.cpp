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
    312, -45, 308, 17, 306, 78, 310, 139, 332, 196, 363, 249, 388, 305, 388, 366, 364, 422,
    338, 478, 337, 538, 368, 590, 407, 638, 438, 691, 457, 749, 472, 809,
};

// Road 1, lane 2: 16 points.
constexpr int kRoad1Lane2[] = {
    304, -45, 300, 16, 298, 78, 302, 139, 323, 197, 354, 250, 380, 306, 379, 366, 355, 423,
    330, 479, 329, 539, 360, 592, 399, 640, 430, 693, 449, 751, 464, 811,
};

// Road 1, lane 3: 16 points.
constexpr int kRoad1Lane3[] = {
    296, -45, 292, 17, 290, 78, 294, 140, 314, 198, 346, 251, 372, 307, 370, 367, 346, 424,
    321, 480, 321, 541, 351, 594, 390, 642, 422, 695, 441, 753, 456, 813,
};

// Road 1, lane 4: 16 points.
constexpr int kRoad1Lane4[] = {
    288, -45, 284, 17, 282, 78, 286, 140, 305, 198, 337, 252, 364, 307, 362, 368, 336, 424,
    312, 481, 313, 542, 343, 596, 381, 644, 414, 696, 434, 755, 448, 815,
};

// Road 2, lane 1: 15 points.
constexpr int kRoad2Lane1[] = {
    708, 812, 712, 747, 714, 682, 707, 617, 677, 560, 641, 505, 629, 442, 654, 382, 683, 325,
    678, 261, 648, 204, 628, 142, 634, 78, 650, 15, 668, -48,
};

// Road 2, lane 2: 15 points.
constexpr int kRoad2Lane2[] = {
    716, 812, 720, 747, 722, 682, 715, 618, 686, 560, 651, 505, 637, 443, 662, 384, 691, 326,
    688, 263, 658, 205, 636, 144, 642, 79, 658, 16, 676, -46,
};

// Road 2, lane 3: 15 points.
constexpr int kRoad2Lane3[] = {
    724, 812, 728, 747, 730, 683, 724, 618, 696, 560, 660, 506, 645, 444, 671, 385, 699, 327,
    697, 263, 667, 206, 645, 145, 650, 81, 666, 18, 684, -44,
};

// Road 2, lane 4: 15 points.
constexpr int kRoad2Lane4[] = {
    732, 812, 736, 748, 738, 683, 732, 619, 706, 560, 670, 506, 653, 445, 679, 386, 707, 328,
    705, 265, 677, 207, 653, 147, 658, 83, 674, 20, 692, -42,
};

// Road 3, lane 1: 14 points.
constexpr int kRoad3Lane1[] = {
    1072, 132, 999, 144, 926, 162, 862, 200, 807, 251, 754, 302, 699, 353, 647, 407, 600, 465,
    558, 527, 527, 595, 509, 667, 495, 741, 482, 814,
};

// Road 3, lane 2: 14 points.
constexpr int kRoad3Lane2[] = {
    1071, 124, 996, 136, 923, 154, 858, 192, 803, 244, 749, 296, 693, 347, 641, 401, 594, 460,
    552, 523, 520, 591, 501, 664, 487, 738, 474, 813,
};

// Road 3, lane 3: 14 points.
constexpr int kRoad3Lane3[] = {
    1069, 116, 994, 128, 920, 147, 855, 185, 799, 237, 744, 290, 688, 342, 635, 396, 587, 455,
    545, 519, 513, 588, 494, 661, 479, 736, 466, 811,
};

// Road 3, lane 4: 14 points.
constexpr int kRoad3Lane4[] = {
    1068, 108, 992, 121, 917, 139, 851, 178, 794, 230, 739, 283, 683, 336, 629, 391, 581, 451,
    538, 514, 506, 584, 486, 658, 472, 734, 458, 810,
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
    "1",                                                // wave 3
    "2",                                                // wave 5
    "2",                                                // wave 7
    "19, 3, 2",                                         // wave 9
    "19, 3",                                            // wave 11
    "3, 19",                                            // wave 13
    "20, 19",                                           // wave 15
    "21, 5, 20",                                        // wave 17
    "6(0.4), 21(0.4), 20(0.2)",                         // wave 19
    "6(0.3), 21(0.5), 5(0.2)",                          // wave 21
    "22(0.5), 21(0.5)",                                 // wave 23
    "7(0.5), 6(0.5), 16(0.01)",                         // wave 25
    "7(0.6), 6(0.4)",                                   // wave 27
    "23(0.4), 7(0.4), 6(0.2), 17(0.01)",                // wave 29
};

constexpr const char* kRoad2Waves[] = {
    "1",                                                // wave 2
    "1",                                                // wave 4
    "2",                                                // wave 6
    "2",                                                // wave 8
    "19, 3, 2",                                         // wave 10
    "19, 3",                                            // wave 12
    "3, 19",                                            // wave 14
    "5, 20",                                            // wave 16
    "21(0.6), 20(0.4)",                                 // wave 18
    "6(0.3), 21(0.5), 5(0.2)",                          // wave 20
    "22(0.5), 21(0.5)",                                 // wave 22
    "7(0.4), 22(0.4), 21(0.2)",                         // wave 24
    "7(0.3), 22(0.5), 6(0.2), 16(0.01)",                // wave 26
    "23(0.4), 7(0.4), 6(0.2)",                          // wave 28
    "23(0.6), 22(0.4), 18(0.01), 17(0.01)",             // wave 30
};

constexpr const char* kRoad3Waves[] = {
    "1",                                                // wave 2
    "1",                                                // wave 4
    "2",                                                // wave 6
    "2",                                                // wave 8
    "19, 3, 2",                                         // wave 10
    "19, 3",                                            // wave 12
    "3, 19",                                            // wave 14
    "5, 20",                                            // wave 16
    "21(0.6), 20(0.4)",                                 // wave 18
    "6(0.3), 21(0.5), 5(0.2)",                          // wave 20
    "22(0.5), 21(0.5)",                                 // wave 22
    "7(0.4), 22(0.4), 21(0.2)",                         // wave 24
    "7(0.3), 22(0.5), 6(0.2), 16(0.01)",                // wave 26
    "23(0.4), 7(0.4), 6(0.2)",                          // wave 28
    "23(0.6), 22(0.4), 17(0.01), 16(0.01)",             // wave 30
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
