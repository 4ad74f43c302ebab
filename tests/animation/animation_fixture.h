// Animation files made for the tests: frames of known pixels in either form, and damaged ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "animation/animation_file.h"

using Bytes = std::vector<uint8_t>;

// A frame's pixels: image i is stripes of colours that no other image has at the same place.
int test_pixel(int image, int x, int y);
Bytes test_frame_image(int image);

AnimationHeader test_header(const std::vector<int>& frames, const std::vector<int>& holds);
// The compressed form through the title's writer, and the raw form.
Bytes compressed_animation(const AnimationHeader& h, int images, int first_image = 0);
Bytes raw_animation(const AnimationHeader& h, int images, size_t remainder = 0);
// The compressed form around a stream given byte by byte (any total and code size).
Bytes compressed_around(const AnimationHeader& h, int32_t total, const Bytes& stream, int code_size_byte = 8);
Bytes bytes_of_file(const std::string& host_path);
void put_file(const std::string& host_path, const Bytes& bytes);
