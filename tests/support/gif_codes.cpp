/*
 * Packs variable-width codes into bytes and cuts the bytes into length-prefixed blocks.
 */
#include "support/gif_codes.h"

void CodeWriter::put(unsigned code, int width) {
    // The code is not masked, so it must fit its width. A first code of 256 in 9 bits emits byte 0
    // and leaves one set bit waiting.
    acc |= uint64_t(code) << count;
    count += width;
    while (count >= 8) {
        bytes.push_back(uint8_t(acc));
        acc >>= 8;
        count -= 8;
    }
}

std::vector<uint8_t> CodeWriter::finish() {
    if (count > 0) bytes.push_back(uint8_t(acc));
    acc = 0;
    count = 0;
    return bytes;
}

std::string sub_block_string(const std::vector<uint8_t>& data) {
    std::string out;
    for (size_t at = 0; at < data.size(); at += 255) {
        // 300 bytes become blocks of 255 and 45.
        const size_t n = data.size() - at < 255 ? data.size() - at : 255;
        out += char(n);
        out.append(reinterpret_cast<const char*>(data.data() + at), n);
    }
    return out;
}
