/*
 * Provides map 16's MapContent from empty braces, fixed at compile time and shared by all callers.
 */
#include "levels/level16.h"

const MapContent& level16::content() {
    static constexpr MapContent c{};
    return c;
}
