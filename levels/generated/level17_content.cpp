/*
 * Yields a MapContent left at its initial values; static storage keeps the reference from
 * dangling.
 */
#include "levels/level17.h"

const MapContent& level17::content() {
    static constexpr MapContent c{};
    return c;
}
