/*
 * Hands out one shared, value-initialised MapContent, with no road or wave given here.
 */
#include "levels/level10.h"

const MapContent& level10::content() {
    static constexpr MapContent c{};
    return c;
}
