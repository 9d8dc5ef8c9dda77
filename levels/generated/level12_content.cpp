/*
 * Answers with a compile-time constant MapContent that names no lanes or wave strings.
 */
#include "levels/level12.h"

const MapContent& level12::content() {
    static constexpr MapContent c{};
    return c;
}
