// The renderer's row loop, shared by the editor's Screen drawing, the content kit and vantatool.
#pragma once
#include <cstdint>

#include "engine/background_tile.h"
#include "engine/depth_map.h"

// One row from its 640 levels and its 120-pixel source row: each column feeds its level's
// change into the strip and takes the strip's next pixel.
void render_levels_row(const uint8_t* levels, const uint8_t* source, uint8_t* out);

// Stereogram row y (0..445): 640 palette indices, from tile row y mod 50.
void render_stereogram_row(const DepthMap& map, const BackgroundTile& tile, int y, uint8_t* out);

// The whole 640 x 446 picture, top row first, one palette index a pixel.
void render_stereogram_rows(const DepthMap& map, const BackgroundTile& tile, uint8_t* out);
