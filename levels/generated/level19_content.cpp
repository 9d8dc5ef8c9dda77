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
    -50, 228, 54, 224, 156, 243, 250, 289, 326, 360, 427, 385, 531, 384, 635, 379, 738, 397,
    821, 459, 825, 554, 739, 609, 635, 617, 533, 639, 464, 707, 472, 810,
};

// Road 1, lane 2: 16 points.
constexpr int kRoad1Lane2[] = {
    -50, 236, 54, 232, 155, 251, 247, 297, 323, 367, 423, 393, 527, 393, 630, 387, 732, 404,
    815, 464, 812, 557, 722, 603, 619, 611, 518, 636, 455, 709, 464, 811,
};

// Road 1, lane 3: 16 points.
constexpr int kRoad1Lane3[] = {
    -50, 244, 53, 240, 154, 259, 245, 306, 320, 375, 420, 400, 522, 401, 625, 394, 726, 410,
    809, 469, 799, 560, 705, 597, 603, 605, 504, 633, 447, 710, 456, 813,
};

// Road 1, lane 4: 16 points.
constexpr int kRoad1Lane4[] = {
    -50, 252, 52, 248, 152, 267, 242, 314, 317, 382, 416, 408, 518, 410, 620, 402, 720, 417,
    803, 474, 785, 561, 689, 590, 587, 600, 490, 630, 439, 712, 448, 814,
};

// Road 2, lane 1: 17 points.
constexpr int kRoad2Lane1[] = {
    262, -46, 265, 28, 273, 102, 295, 173, 319, 242, 338, 314, 396, 354, 470, 360, 543, 354,
    617, 350, 691, 356, 763, 373, 816, 422, 856, 483, 926, 507, 999, 518, 1072, 528,
};

// Road 2, lane 2: 17 points.
constexpr int kRoad2Lane2[] = {
    254, -45, 257, 29, 265, 104, 287, 175, 311, 246, 331, 317, 388, 361, 462, 368, 537, 363,
    611, 358, 686, 363, 758, 380, 811, 430, 852, 491, 923, 515, 997, 526, 1071, 536,
};

// Road 2, lane 3: 17 points.
constexpr int kRoad2Lane3[] = {
    246, -45, 249, 31, 257, 105, 280, 177, 304, 249, 324, 321, 380, 367, 455, 375, 530, 372,
    605, 366, 680, 371, 754, 387, 806, 438, 849, 498, 920, 522, 995, 534, 1069, 544,
};

// Road 2, lane 4: 17 points.
constexpr int kRoad2Lane4[] = {
    238, -44, 241, 32, 249, 107, 272, 180, 296, 252, 317, 325, 372, 373, 448, 383, 523, 381,
    599, 374, 675, 378, 749, 393, 801, 446, 846, 506, 917, 530, 993, 542, 1068, 552,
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
