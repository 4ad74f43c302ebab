// LZW codes packed least significant bit first, as GIF image data carries them: the one code
// writer of the hand-built GIFs in the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CodeWriter {
    std::vector<uint8_t> bytes;
    uint64_t acc = 0;
    int count = 0;
    void put(unsigned code, int width);
    std::vector<uint8_t> finish();  // the bytes, the last one padded with zero bits
};

// Data in sub-blocks of at most 255 bytes, without the terminating empty block.
std::string sub_block_string(const std::vector<uint8_t>& data);
