/*
 * Returns level23's value-initialised MapContent; every call yields the same object.
 */
#include "levels/level23.h"

const MapContent& level23::content() {
    static constexpr MapContent c{};
    return c;
}
