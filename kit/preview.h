// PNG previews of what the kit makes, for a person to look at.
#pragma once
#include <cstdint>
#include <string>

#include "display/screen.h"
#include "kit/image.h"

int write_png(const std::string& path, const Image& image);
int write_png_indexed(const std::string& path, const uint8_t* pixels, int width, int height, const Palette& palette);
Image indexed_to_image(const uint8_t* pixels, int width, int height, const Palette& palette);
// Writes the preview only when previews were asked for (name without folder).
void preview(const std::string& name, const Image& image);
void preview_indexed(const std::string& name, const uint8_t* pixels, int width, int height, const Palette& palette);
