/*
 * Gives map 11 a MapContent built from empty braces, the same object every call.
 */
#include "levels/level11.h"

const MapContent& level11::content() {
    static constexpr MapContent c{};
    return c;
}
