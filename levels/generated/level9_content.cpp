#include "levels/level9.h"

const MapContent& level9::content() {
    // Initialised at compile time, so calls during static initialisation work too.
    static constexpr MapContent c{};
    return c;
}
