// render --method=symmetric: depth and texture pictures of any of the three formats and any
// size, written as BMP or PNG.
#include "tools/vantatool/symmetric_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/background_tile.h"
#include "platform/dos.h"
#include "tools/stereo/picture_files.h"
#include "tools/stereo/symmetric_render.h"

namespace {

// Turns the render command line into options and up to three paths, loads the depth picture and
// the texture, renders in memory and saves the result. All arguments are checked before a file is
// opened, so a bad command line leaves the output untouched. Those errors return 2, mostly through
// fail, which adds the usage text; failures to load or save return 1. The parsing helpers store a
// value only when the whole text is accepted.
const char* kUsage =
    "usage: vantatool render DEPTH (TEXTURE | --dots[=COLOURS]) OUT --method=symmetric\n"
    "         [--oversample N] [--dpi N] [--eye-separation MM] [--depth-of-field F] [--cross] [--seed N]\n";

// "--name VALUE" or "--name=VALUE"; advances *i past what it used.
const char* value_of(int argc, char** argv, int* i, const char* name) {
    const size_t n = std::strlen(name);
    const char* a = argv[*i];
    // The character after the name decides. "--dpi=300" gives "300" and "--dpi 300" takes the next
    // argument, while "--dpix" or a final "--dpi" gives null and leaves *i alone, so the caller
    // goes on to its later tests and reports an unknown option.
    if (std::strncmp(a, name, n) != 0) return nullptr;
    if (a[n] == '=') return a + n + 1;
    if (a[n] == '\0' && *i + 1 < argc) return argv[++*i];
    return nullptr;
}

bool to_int(const char* text, long lo, long hi, int* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Anything left after the digits is refused, as in "12x". The bounds must themselves fit an
    // int for the cast below to keep the value.
    if (*end || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

// A decimal, or a fraction such as 1/3.
bool to_number(const char* text, double* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (*end == '/') {
        const char* rest = end + 1;
        const double d = std::strtod(rest, &end);
        // "1/3" reads 1, then 3, and gives 0.333. In "1/" the second strtod consumes nothing and
        // leaves end at rest; a divisor of 0 is refused before the division.
        if (end == rest || d == 0.0) return false;
        v /= d;
    }
    // v == v is false only for NaN, which strtod accepts as text.
    if (*end || !(v == v)) return false;
    *out = v;
    return true;
}

// The title's own 256-colour tiles (".btm") serve as textures too.
bool load_title_tile(const char* path, IndexedPicture* out) {
    // Every call reads into this one tile, so the pixels are copied out below and do not depend on
    // it afterwards.
    static BackgroundTile tile;
    DosFile* f = dos_open_host(path, "rb");
    const int ok = f && read_background_tile(f, 256, &tile);
    if (f) dos_close(f);
    if (!ok) return false;
    out->width = TILE_WIDTH, out->height = TILE_HEIGHT, out->colours = 256;
    out->palette = tile.palette;
    out->pixels.assign(&tile.pixels[0][0], &tile.pixels[0][0] + TILE_WIDTH * TILE_HEIGHT);
    return true;
}

int fail(const char* message) {
    std::fprintf(stderr, "render: %s\n%s", message, kUsage);
    return 2;
}

}  // namespace

int run_symmetric_render(int argc, char** argv) {
    SymmetricOptions options;
    const char* paths[3] = {};
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = nullptr;
        if (!std::strncmp(a, "--method", 8)) {
            // "--method=symmetric" is one argument, but "--method symmetric" is two, and the
            // second must be skipped or it would be taken for a path.
            if (a[8] == '\0') ++i;  // the value was checked by the caller
        } else if (!std::strcmp(a, "--cross")) {
            options.cross = true;
        } else if (!std::strcmp(a, "--dots")) {
            // A nonzero count also serves as the switch for dots in place of a texture. The
            // colours need the "=" form: in "--dots 5" the 5 is taken as a path.
            options.dots = 2;
        } else if (!std::strncmp(a, "--dots=", 7)) {
            if (!to_int(a + 7, 2, 256, &options.dots)) return fail("--dots takes 2 .. 256 colours");
        } else if ((v = value_of(argc, argv, &i, "--oversample"))) {
            if (!to_int(v, 1, 16, &options.oversample)) return fail("--oversample takes 1 .. 16");
        } else if ((v = value_of(argc, argv, &i, "--dpi"))) {
            if (!to_int(v, 10, 4800, &options.dpi)) return fail("--dpi takes 10 .. 4800");
        } else if ((v = value_of(argc, argv, &i, "--seed"))) {
            // to_int fills an int while the option is unsigned, so the seed passes through a
            // local.
            int seed = 0;
            if (!to_int(v, 0, 2147483647L, &seed)) return fail("--seed takes a number 0 .. 2147483647");
            options.seed = static_cast<uint32_t>(seed);
        } else if ((v = value_of(argc, argv, &i, "--eye-separation"))) {
            if (!to_number(v, &options.eye_separation_mm)) return fail("--eye-separation takes millimetres");
        } else if ((v = value_of(argc, argv, &i, "--depth-of-field"))) {
            if (!to_number(v, &options.depth_of_field)) return fail("--depth-of-field takes a fraction such as 0.33 or 1/3");
        } else if (a[0] == '-' && a[1] == '-') {
            std::fprintf(stderr, "render: unknown option %s\n%s", a, kUsage);
            return 2;
        } else if (count < 3) {
            paths[count++] = a;
        } else {
            // Four matches neither accepted count, so surplus paths are refused below without
            // being stored past the end of paths.
            count = 4;
        }
    }
    if (const char* problem = symmetric_options_problem(options)) return fail(problem);
    // The output is the last path: paths[1] with --dots, paths[2] with a texture.
    const int wanted = options.dots ? 2 : 3;
    if (count != wanted) return fail(options.dots ? "DEPTH and OUT, and no texture with --dots" : "DEPTH, TEXTURE and OUT");
    const char* out_path = paths[wanted - 1];
    if (!has_extension(out_path, ".bmp") && !has_extension(out_path, ".png"))
        return fail("the output's name must end in .bmp or .png");

    std::string error;
    DepthPicture depth;
    if (!load_depth_picture(paths[0], &depth, &error)) {
        std::fprintf(stderr, "render: %s\n", error.c_str());
        return 1;
    }
    IndexedPicture texture;
    // Ordinary picture formats are tried first, then the title's tile. load_title_tile sets no
    // error text, so when both fail the message is the one from the first attempt.
    if (!options.dots && !load_indexed_picture(paths[1], &texture, &error) && !load_title_tile(paths[1], &texture)) {
        std::fprintf(stderr, "render: %s\n", error.c_str());
        return 1;
    }
    IndexedPicture picture;
    render_symmetric(depth, options.dots ? nullptr : &texture, options, &picture);
    if (!save_indexed_picture(out_path, picture, &error)) {
        std::fprintf(stderr, "render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
