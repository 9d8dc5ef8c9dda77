/*
 * Supplies a MapContent without initialisers; being static, it outlives the returned reference's
 * use.
 */
#include "levels/level13.h"

const MapContent& level13::content() {
    static constexpr MapContent c{};
    return c;
}
