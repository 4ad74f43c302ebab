// Turning full-colour pixels into palette indices: exact when they hold 256 colours or fewer.
#pragma once
#include <cstdint>

#include "display/screen.h"

// rgb: three bytes a pixel. Fills indices (one a pixel) and the palette; gives the number of
// palette entries used (1..256, 0 for no pixels). Beyond 256 colours, the colours are cut into
// 256 boxes of about equal weight (median cut over 5 bits a component), each shown as its mean.
int index_colours(const uint8_t* rgb, long count, uint8_t* indices, Palette* palette);
