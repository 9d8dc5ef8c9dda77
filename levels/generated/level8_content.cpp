#include "levels/level8.h"

const MapContent& level8::content() {
    // Without static, the returned reference would dangle.
    static constexpr MapContent c{};
    return c;
}
