// Writing the title disc: DOS-style paths under OUTDIR/VANTAPOL, through the title's own writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/screen.h"
#include "kit/quantize.h"

// The disc's root folder (OUTDIR/VANTAPOL); made with its folders as files are written.
void disc_set_root(const std::string& out_dir);
std::string disc_host_path(const std::string& dos_path);  // "ograms\x.gif" -> host path
// Previews (PNG) go beside the disc in OUTDIR/previews when a folder was given.
void disc_set_preview_dir(const std::string& dir);
bool previews_wanted();
std::string preview_path(const std::string& name);

// Files beside the disc for the tests (the scenes' depth pictures), in OUTDIR/scenes.
int side_write_gif(const std::string& name, const uint8_t* pixels, const Palette& palette, int width, int height);

// Each returns 1, or 0 when the file could not be written (the kit then fails).
int disc_write_bytes(const std::string& dos_path, const std::vector<uint8_t>& bytes);
int disc_write_text(const std::string& dos_path, const std::string& text);  // LF turned to CR LF
int disc_write_gif(const std::string& dos_path, const uint8_t* pixels, const Palette& palette, int width, int height);
int disc_write_bmp(const std::string& dos_path, const uint8_t* pixels, int width, int height, const Palette& palette,
                   int bits);
// A GIF in memory, as the object packs hold them.
std::vector<uint8_t> gif_bytes(const uint8_t* pixels, const Palette& palette, int width, int height);

void put16(std::vector<uint8_t>& out, int v);
void put32(std::vector<uint8_t>& out, long v);
