/*
 * Returns a reference to a constant, value-initialised MapContent, so callers cannot change it.
 */
#include "levels/level14.h"

const MapContent& level14::content() {
    static constexpr MapContent c{};
    return c;
}
