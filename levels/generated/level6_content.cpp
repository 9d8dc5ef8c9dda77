#include "levels/level6.h"

const MapContent& level6::content() {
    // Static storage keeps the returned reference valid after the call.
    static constexpr MapContent c{};
    return c;
}
