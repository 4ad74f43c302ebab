// The title disc as the kit made it in the build tree, and small readers over its files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/screen.h"

std::string disc_root();                       // build/disc/VANTAPOL
std::string disc_file(const std::string& rel);  // "ograms/x.gif" under the root
std::string scene_file(const std::string& stem);  // the kit's depth picture of a gallery scene
std::vector<uint8_t> file_bytes(const std::string& host_path);
bool file_exists(const std::string& host_path);

// A GIF read whole through the title's file reader.
struct DecodedGif {
    int result = -1;
    int width = 0, height = 0;
    int rows_delivered = 0;
    Palette palette{};
    std::vector<uint8_t> pixels;
};
DecodedGif decode_gif_file(const std::string& host_path);
DecodedGif decode_gif_memory(const uint8_t* data, size_t size);

// The gallery's entries as the index file gives them (title, stem, kind 0/1/2).
struct IndexEntry {
    std::string title, stem;
    int kind = 0;
};
std::vector<IndexEntry> read_gallery_index();

uint32_t le32(const std::vector<uint8_t>& b, size_t at);
int le16(const std::vector<uint8_t>& b, size_t at);
