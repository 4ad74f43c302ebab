// Depth maps the reveal tests render: plateaus, a dome, and any function of the position.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/background_tile.h"
#include "engine/depth_map.h"

// Object values 0..63 per pixel, stored as the editor's paste stores them (levels 0..15 at 16
// colours, in bit planes).
std::vector<uint8_t> depth_map_from(int colours, const std::function<int(int, int)>& value);
int plateaus(int x, int y);  // six boxes at different depths, some overlapping
int dome(int x, int y);      // a half sphere of radius 210 about the map's centre

// The classic engine's 640 x 446 picture of the depth over the tile, revealed with the default
// options into `periods` (resized to the picture); reveal_periods' result.
// The kit's background pattern `number` for 16 or 256 colours, read from the title disc.
BackgroundTile title_tile(int number, int colours);

int render_and_reveal(const DepthMap& depth, const BackgroundTile& tile, std::vector<uint16_t>* periods);
