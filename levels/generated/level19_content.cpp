// Map 19's roads and wave strings, made by td_make_maps from
// content/levels/maps/map19.txt and the map's facts (levels/level19.cpp).
// Generated: do not edit. Change the description and run
//   cmake --build --preset default --target td_make_maps && build/default/app/td_make_maps
#include "levels/level19.h"

namespace {

// Road 0 (air), lane 1: 11 points.
constexpr int kRoad0Lane1[] = {
    1072, 119, 968, 197, 861, 271, 749, 339, 636, 403, 522, 466, 408, 528, 297, 597, 189, 670,
    77, 737, -36, 801,
};

// Road 0 (air), lane 2: 11 points.
constexpr int kRoad0Lane2[] = {
    1063, 106, 959, 184, 851, 258, 740, 326, 627, 390, 513, 453, 399, 515, 288, 583, 181, 656,
    69, 723, -44, 787,
};

// Road 0 (air), lane 3: 11 points.
constexpr int kRoad0Lane3[] = {
    1053, 94, 949, 171, 842, 245, 731, 312, 619, 377, 505, 439, 390, 501, 280, 570, 173, 643,
    61, 709, -52, 773,
};

// Road 0 (air), lane 4: 11 points.
constexpr int kRoad0Lane4[] = {
    1044, 81, 940, 158, 833, 232, 722, 299, 609, 364, 496, 426, 382, 488, 272, 556, 164, 629,
    53, 695, -60, 759,
};

// Road 1, lane 1: 16 points.
constexpr int kRoad1Lane1[] = {
    -50, 248, 14, 244, 79, 245, 142, 258, 203, 281, 259, 312, 309, 352, 353, 400, 387, 455,
    410, 515, 444, 570, 492, 612, 542, 653, 593, 694, 629, 747, 651, 808,
};

// Road 1, lane 2: 16 points.
constexpr int kRoad1Lane2[] = {
    -50, 256, 14, 252, 78, 253, 140, 266, 200, 288, 256, 319, 305, 360, 348, 407, 382, 462,
    404, 522, 438, 576, 486, 618, 536, 658, 586, 698, 621, 751, 644, 811,
};

// Road 1, lane 3: 16 points.
constexpr int kRoad1Lane3[] = {
    -50, 264, 13, 260, 77, 261, 138, 274, 198, 296, 253, 327, 302, 367, 344, 415, 376, 469,
    398, 528, 432, 581, 480, 623, 529, 663, 578, 702, 614, 754, 636, 813,
};

// Road 1, lane 4: 16 points.
constexpr int kRoad1Lane4[] = {
    -50, 272, 13, 268, 76, 269, 137, 282, 195, 304, 250, 334, 298, 375, 339, 422, 370, 476,
    392, 535, 427, 587, 474, 628, 522, 668, 571, 707, 607, 758, 629, 816,
};

// Road 2, lane 1: 17 points.
constexpr int kRoad2Lane1[] = {
    272, -46, 275, 22, 287, 88, 330, 139, 386, 178, 446, 208, 511, 229, 574, 253, 634, 284,
    692, 319, 743, 363, 789, 413, 839, 458, 892, 500, 949, 538, 1008, 570, 1073, 588,
};

// Road 2, lane 2: 17 points.
constexpr int kRoad2Lane2[] = {
    264, -45, 267, 23, 279, 90, 322, 143, 377, 182, 438, 213, 503, 235, 567, 259, 628, 290,
    686, 325, 738, 369, 784, 419, 835, 465, 889, 507, 945, 545, 1005, 578, 1071, 596,
};

// Road 2, lane 3: 17 points.
constexpr int kRoad2Lane3[] = {
    256, -45, 259, 24, 271, 92, 313, 146, 369, 186, 430, 219, 495, 241, 560, 264, 621, 295,
    680, 331, 733, 375, 780, 426, 831, 472, 885, 514, 942, 553, 1003, 586, 1069, 604,
};

// Road 2, lane 4: 17 points.
constexpr int kRoad2Lane4[] = {
    248, -44, 251, 25, 264, 94, 305, 149, 361, 190, 421, 224, 487, 247, 553, 270, 615, 301,
    675, 337, 728, 381, 775, 432, 827, 479, 881, 521, 939, 560, 1000, 593, 1067, 612,
};

constexpr const char* kRoad0Waves[] = {
    "11",                                               // wave 5
    "12, 11",                                           // wave 9
    "11, 12",                                           // wave 13
    "14(0.5), 12(0.5)",                                 // wave 18
    "14(0.6), 12(0.4)",                                 // wave 22
    "15(0.5), 11(0.05), 14(0.4), 11(0.05)",             // wave 26
    "15(0.4), 14(0.4), 12(0.2)",                        // wave 28
};

constexpr const char* kRoad1Waves[] = {
    "2",                                                // wave 1
    "2",                                                // wave 3
    "2",                                                // wave 5
    "3",                                                // wave 6
    "4",                                                // wave 7
    "4, 19, 3",                                         // wave 9
    "20, 19",                                           // wave 11
    "21, 20",                                           // wave 13
    "6, 5",                                             // wave 14
    "6, 21",                                            // wave 15
    "22, 6, 21",                                        // wave 17
    "22(0.6), 21(0.4)",                                 // wave 19
    "7(0.4), 22(0.4), 21(0.2)",                         // wave 21
    "7(0.3), 22(0.5), 6(0.2)",                          // wave 22
    "23(0.4), 7(0.4), 6(0.2)",                          // wave 23
    "23(0.3), 7(0.5), 22(0.2), 16(0.01)",               // wave 25
    "23(0.6), 22(0.4)",                                 // wave 27
    "8(0.4), 23(0.4), 22(0.2), 17(0.01)",               // wave 29
    "8(0.6), 7(0.4), 17(0.01), 16(0.01)",               // wave 30
};

constexpr const char* kRoad2Waves[] = {
    "2",                                                // wave 2
    "2",                                                // wave 4
    "2",                                                // wave 6
    "3",                                                // wave 8
    "4, 3",                                             // wave 10
    "4, 19, 3",                                         // wave 12
    "20, 19",                                           // wave 14
    "5, 20",                                            // wave 16
    "21(0.6), 20(0.4)",                                 // wave 18
    "6(0.4), 21(0.4), 20(0.2)",                         // wave 20
    "22(0.4), 6(0.4), 5(0.2)",                          // wave 22
    "22(0.5), 20(0.05), 6(0.4), 20(0.05)",              // wave 24
    "22(0.6), 21(0.4), 16(0.01)",                       // wave 26
    "7(0.5), 6(0.5)",                                   // wave 28
    "7(0.3), 22(0.5), 6(0.2), 18(0.01)",                // wave 30
};

constexpr MapContent kContent{
    {{
        {kRoad0Lane1, kRoad0Lane2, kRoad0Lane3, kRoad0Lane4},
        {kRoad1Lane1, kRoad1Lane2, kRoad1Lane3, kRoad1Lane4},
        {kRoad2Lane1, kRoad2Lane2, kRoad2Lane3, kRoad2Lane4},
    }},
    {kRoad0Waves, kRoad1Waves, kRoad2Waves},
};

}  // namespace

const MapContent& level19::content() { return kContent; }
