/*
 * Returns level20's MapContent by reference to one constant with static storage.
 */
#include "levels/level20.h"

const MapContent& level20::content() {
    static constexpr MapContent c{};
    return c;
}
