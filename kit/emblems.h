// Small shaded pictures in relief for the menu tiles: modelled as depth scenes and lit.
#pragma once
#include <string>

#include "kit/image.h"

// Draws emblem `name` centred in the box (x0, y0)-(x1, y1) of the picture, anti-aliased, with
// a soft shadow. Unknown names draw nothing.
void draw_emblem(Image& image, const std::string& name, int x0, int y0, int x1, int y1);
