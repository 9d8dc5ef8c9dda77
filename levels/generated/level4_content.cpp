/*
 * Gives callers level4's MapContent by reference, so they own nothing.
 */
#include "levels/level4.h"

const MapContent& level4::content() {
    static constexpr MapContent c{};
    return c;
}
