#pragma once
// The development tool that writes a map's buildable-ground grid: put it on
// any object of a scene with the map's ground picture in `texture`, and
// before its first frame it writes "byteGrid.bin" (98,305 bytes, see
// GridTool.h) into the application's data folder. No battle scene needs it;
// `td_make_grid` does the same from the command line.

#include "platform/drawing.h"
#include "platform/runtime.h"

// The tool keeps the name it has always had in the map maker's scenes.
class test : public eng::Component {
public:
    // The ground picture: 1024 by 768 pixels, bottom row first; a pixel with
    // any alpha but 0 is buildable ground.
    eng::TextureRef texture;

    // Whether the last start wrote the file.
    bool written = false;

    void onStart() override;
};
