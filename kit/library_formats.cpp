// Building the library files byte by byte.
#include "kit/library_formats.h"

#include "kit/disc.h"

// Builds each library file by appending its fields, in order, to a growing byte vector. The two
// picture buffers are the common block: tiles and thumbnails put one behind a palette, and icon
// files string several together behind a count. Sizes are taken on trust, so a caller must pass at
// least width x height pixels.
std::vector<uint8_t> picture_buffer256(const uint8_t* pixels, int width, int height) {
    std::vector<uint8_t> out;
    put16(out, width);
    put16(out, height);
    put16(out, 0);
    out.insert(out.end(), pixels, pixels + (size_t)width * height);
    return out;
}

std::vector<uint8_t> picture_buffer16(const uint8_t* pixels, int width, int height) {
    std::vector<uint8_t> out;
    put16(out, width);
    put16(out, height);
    put16(out, 0);
    // Rounded up to whole bytes: 120 pixels take 15 bytes, 121 would take 16.
    int plane_bytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y)
        for (int plane = 0; plane < 4; ++plane) {
            // Plane 0 carries the highest bit: a pixel of value 10 (binary 1010) sets its bit in
            // planes 0 and 2.
            int bit = 3 - plane;
            for (int b = 0; b < plane_bytes; ++b) {
                uint8_t v = 0;
                for (int k = 0; k < 8; ++k) {
                    int x = b * 8 + k;
                    // The width test leaves the padding bits of the last byte clear and keeps the
                    // read out of the next row.
                    if (x < width && ((pixels[(size_t)y * width + x] >> bit) & 1)) v |= (uint8_t)(0x80 >> k);
                }
                out.push_back(v);
            }
        }
    return out;
}

namespace {

void put_palette(std::vector<uint8_t>& out, const Palette& p, int entries) {
    for (int i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c) out.push_back((uint8_t)p.rgb[i][c]);
}

// The "not interpreted" first four bytes: the tile's size, harmless to any reader.
void put_size_words(std::vector<uint8_t>& out) {
    put16(out, TILE_W);
    put16(out, TILE_H);
}

}  // namespace

std::vector<uint8_t> tile_btm(const Palette& palette, const uint8_t* pixels) {
    std::vector<uint8_t> out;
    put_size_words(out);
    put_palette(out, palette, 256);
    auto buffer = picture_buffer256(pixels, TILE_W, TILE_H);
    out.insert(out.end(), buffer.begin(), buffer.end());
    return out;
}

std::vector<uint8_t> thumbnail_btm(const Palette& colours16, const uint8_t* pixels, int colours_layout) {
    std::vector<uint8_t> out;
    put_size_words(out);
    put_palette(out, colours16, 16);
    // The padding puts the picture at the same offset as in a tile file: 4 + 48 + 720 is 772, and
    // so is 4 + 768.
    out.insert(out.end(), 240 * 3, 0);
    auto buffer = colours_layout == 16 ? picture_buffer16(pixels, TILE_W, TILE_H) : picture_buffer256(pixels, TILE_W, TILE_H);
    out.insert(out.end(), buffer.begin(), buffer.end());
    return out;
}

std::vector<uint8_t> pack_file(const std::vector<std::vector<uint8_t>>& gifs) {
    std::vector<uint8_t> out;
    put32(out, (long)gifs.size());
    // Offsets count from the start of the file. Two GIFs of 100 and 50 bytes have a header of 12,
    // so they start at 12 and 112.
    long offset = 4 + 4 * (long)gifs.size();
    for (const auto& g : gifs) {
        put32(out, offset);
        offset += (long)g.size();
    }
    for (const auto& g : gifs) out.insert(out.end(), g.begin(), g.end());
    return out;
}

// Each icon must hold 64 x 64 values. A layout other than 16 gives one byte a pixel.
std::vector<uint8_t> icon_file(const std::vector<std::vector<uint8_t>>& icons, int colours_layout) {
    std::vector<uint8_t> out;
    put32(out, (long)icons.size());
    for (const auto& icon : icons) {
        auto buffer = colours_layout == 16 ? picture_buffer16(icon.data(), ICON_SIDE, ICON_SIDE)
                                           : picture_buffer256(icon.data(), ICON_SIDE, ICON_SIDE);
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
    return out;
}

std::vector<uint8_t> pal_file(const Palette& p) {
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, 118);  // file size: headers and colour table, no pixel rows
    put32(out, 0);
    // The pixel offset equals the file size: 14 bytes of file header, 40 of bitmap header and 16
    // entries of 4.
    put32(out, 118);
    put32(out, 40);
    put32(out, 0);  // width
    put32(out, 0);  // height
    put16(out, 1);
    put16(out, 4);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int i = 0; i < 16; ++i) {
        // Bitmap colour tables run blue, green, red, then a zero byte.
        out.push_back((uint8_t)p.rgb[i][2]);
        out.push_back((uint8_t)p.rgb[i][1]);
        out.push_back((uint8_t)p.rgb[i][0]);
        out.push_back(0);
    }
    return out;
}
