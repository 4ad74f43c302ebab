// Writing animations in the compressed form, for the content kit and vantatool.
#pragma once
#include <cstdint>

#include "animation/animation_file.h"

struct DosFile;

// The header, the total and the LZW codes of the frame images interleaved byte by byte.
// frames: count frame images (1..48). 1 when every byte was written.
int write_animation(DosFile* file, const AnimationHeader& header, const uint8_t* const* frames, int count);
