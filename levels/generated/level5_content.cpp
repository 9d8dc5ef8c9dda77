/*
 * Returns level5's single constant MapContent, whose members take their defaults.
 */
#include "levels/level5.h"

const MapContent& level5::content() {
    static constexpr MapContent c{};
    return c;
}
