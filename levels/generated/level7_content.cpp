#include "levels/level7.h"

const MapContent& level7::content() {
    // constexpr demands constant initialisation, so MapContent must stay a literal type.
    static constexpr MapContent c{};
    return c;
}
