#pragma once
// A map's level table as the battle's level record sees it: a component on
// the battle's "Engine" object that writes one map's content into the record.
// The map content (levels/) implements it; the battle knows no map.

#include "platform/runtime.h"

class LevelData;

class MapTable : public eng::Component {
public:
    // Where this table stands in the order the record asks for tables:
    // map 1 first, up to the 21st map. When an object carries several, the
    // highest rank wins. 0 for a table the record never asks for.
    virtual int tableRank() const = 0;
    // Fills the record with this map, ending with the expansion of the
    // wave strings.
    virtual void InitLevelData(LevelData& levelData) = 0;

    // The table the record on `node` loads from: the highest-ranked one
    // present, or null.
    static MapTable* findOn(const eng::Node& node);
};
