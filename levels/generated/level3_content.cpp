/*
 * Supplies level3's MapContent as a shared read-only object, without allocating.
 */
#include "levels/level3.h"

const MapContent& level3::content() {
    static constexpr MapContent c{};
    return c;
}
