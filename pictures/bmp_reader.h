// A small BMP reader: uncompressed 8-bit and 4-bit bitmaps, bottom-up or top-down.
#pragma once
#include <cstddef>
#include <cstdint>

struct DosFile;

enum { BMP_MAX_SIDE = 16384 };

struct BmpImage {
    int width = 0, height = 0;
    int bits = 0;             // 8 or 4, as stored
    int colours = 0;          // entries of the colour table read
    int rgb[256][3] = {};     // red, green, blue 0..255; entries past colours are 0
    uint8_t* pixels = nullptr;  // width x height bytes, top row first, one index a pixel
};

// 1 ok; 0 for anything else (not a bitmap, compressed, other depths, cut short, too large).
int read_bmp_memory(const uint8_t* data, size_t size, BmpImage* image);
int read_bmp_file(DosFile* file, BmpImage* image);
int read_bmp(const char* path, BmpImage* image);
void free_bmp(BmpImage* image);
