#include "levels/level19.h"

const MapContent& level19::content() {
    static constexpr MapContent c{};
    return c;
}
