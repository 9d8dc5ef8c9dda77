/*
 * Serves a MapContent with nothing filled in, kept in static storage so the reference stays valid.
 */
#include "levels/level15.h"

const MapContent& level15::content() {
    static constexpr MapContent c{};
    return c;
}
