/*
 * Supplies level2's MapContent, a constant built at compile time.
 */
#include "levels/level2.h"

const MapContent& level2::content() {
    static constexpr MapContent c{};
    return c;
}
