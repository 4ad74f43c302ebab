// Hand-built GIF streams and helpers to decode them, for the picture tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/gif_codes.h"

using Bytes = std::vector<uint8_t>;


// A plain LZW encoder for any minimum code size; without clear_when_full the table simply
// stops growing at 4096 entries.
Bytes lzw_encode(const Bytes& pixels, int code_size, bool clear_when_full = true);

// Data cut into sub-blocks of at most block_size bytes, with the terminating empty block.
Bytes sub_blocks(const Bytes& data, size_t block_size = 255);

struct GifBuild {
    int width = 0, height = 0;
    int table_bits = 8;  // global table of 2^bits entries; 0 for none
    std::vector<uint8_t> colours;  // 3 x entries; generated when empty
};

Bytes gif_header(const GifBuild& b);
// An image block: descriptor, optional local table (2^local_bits entries), code size, data.
Bytes gif_image(int width, int height, const Bytes& pixels, bool interlaced = false, int code_size = 8,
                int local_bits = 0, const Bytes& local_colours = {});
// Rows in the order an interlaced image stores them.
Bytes interlace_rows(const Bytes& pixels, int width, int height);
// A whole one-image GIF.
Bytes simple_gif(int width, int height, const Bytes& pixels, bool interlaced = false, int code_size = 8);

Bytes pattern_pixels(int width, int height, int colours, unsigned seed);

// What the reader delivered: the last image, its rows in order of delivery, the colour table.
struct Decoded {
    int result = -1;
    int width = 0, height = 0;
    Bytes pixels;
    std::vector<int> rows;
    int images = 0;
    uint8_t colours[256][3] = {};
};

Decoded decode_memory(const Bytes& gif);
Decoded decode_file(const std::string& host_path);
Decoded decode_bytes_as_file(const Bytes& gif);  // through a temporary file and the file form

// A fresh temporary folder for the test program, and file helpers on the host.
std::string temp_dir();
void write_host_file(const std::string& path, const Bytes& bytes);
Bytes read_host_file(const std::string& path);
