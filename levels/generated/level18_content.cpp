#include "levels/level18.h"

const MapContent& level18::content() {
    static constexpr MapContent c{};
    return c;
}
