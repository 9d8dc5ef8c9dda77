/*
 * Serves level13's content directly, and its facts with map and className replaced.
 */
#include "levels/level21.h"

#include "levels/level13.h"

const MapFacts& level21::facts() {
    static const MapFacts facts = [] {
        // Edits a copy, so level13's own facts stay unchanged.
        MapFacts f = level13::facts();
        f.map = 0;
        f.className = "level21";
        return f;
    }();
    return facts;
}

const MapContent& level21::content() { return level13::content(); }
