// render, reveal.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/screen.h"
#include "engine/background_tile.h"
#include "engine/stereogram_render.h"
#include "engine/stereogram_reveal.h"
#include "pictures/bmp_reader.h"
#include "pictures/bmp_writer.h"
#include "pictures/gif_objects.h"
#include "pictures/gif_reader.h"
#include "platform/dos.h"
#include "tools/stereo/picture_files.h"
#include "tools/stereo/reveal_threads.h"
#include "tools/vantatool/commands.h"
#include "tools/vantatool/symmetric_command.h"

namespace {

// Carries out the render and reveal commands, from argument parsing to the written picture. Both
// read their input whole into memory, check its size against the options before any work, hand the
// pixels to the engine, and write a PNG when the output name ends in .png, otherwise a BMP. The
// exit status is 0 for success, 1 when a file or picture cannot be used and 2 for bad arguments.
// The table at the end is how the rest of the tool reaches them.
enum { MAX_GIF_BYTES = 256 << 20 };

// "--name VALUE" or "--name=VALUE" at argv[*i]; advances *i past what it used.
const char* option_value(int argc, char** argv, int* i, const char* name) {
    const size_t n = std::strlen(name);
    const char* a = argv[*i];
    // Only the prefix is compared here, so a longer option that starts with the same letters gets
    // past this test and is turned away below, where the next character must be '=' or the end.
    if (std::strncmp(a, name, n) != 0) return nullptr;
    if (a[n] == '=') return a + n + 1;
    // Stepping *i here keeps the caller's loop from taking the value for a file name. An option
    // that comes last with no value gives nullptr, and the callers then report it as unknown.
    if (a[n] == '\0' && *i + 1 < argc) return argv[++*i];
    return nullptr;
}

// Accepts a whole decimal number from -1000000 to 1000000 and nothing after it, so "12x" fails. A
// number too big for long is held by strtol at the end of long's range and fails the same test.
// *out is left alone on failure.
int parse_int(const char* text, int* out) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end || v < -1000000 || v > 1000000) return 0;
    *out = static_cast<int>(v);
    return 1;
}

// The whole file in memory; empty on failure.
std::vector<uint8_t> read_whole_file(const char* path) {
    std::vector<uint8_t> bytes;
    DosFile* f = dos_open_host(path, "rb");
    if (!f) return bytes;
    const long size = dos_file_size(f);
    // An empty file, one above 268435456 bytes and a short read all come back as an empty vector,
    // the same as a file that does not open, so callers have a single case to test. The limit
    // holds for every kind of file read here, not just GIF.
    if (size > 0 && size <= MAX_GIF_BYTES) {
        bytes.resize(static_cast<size_t>(size));
        if (dos_read(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
    dos_close(f);
    return bytes;
}

int write_bmp(const char* path, const uint8_t* pixels, int width, int height, const Palette& palette, int bits) {
    DosFile* out = dos_open_host(path, "wb");
    if (!out) return 0;
    const int written = write_pixels_bmp_file(out, pixels, width, height, palette, bits);
    // The close stands first so that it happens even after a failed write. Its result counts too,
    // because data still buffered may only reach the disk at that point.
    return (dos_close(out) == 0) && written;
}

int run_render(int argc, char** argv) {
    const char* usage = "usage: vantatool render DEPTH.gif TILE OUT.bmp [--colours 16] [--method=classic|symmetric]\n";
    // A first pass looks for the method alone, because the symmetric command parses the whole
    // argument list itself with options this function would refuse as unknown. It can therefore
    // appear anywhere on the line.
    for (int i = 1; i < argc; ++i) {
        const char* v = option_value(argc, argv, &i, "--method");
        if (!v) continue;
        if (!std::strcmp(v, "symmetric")) return run_symmetric_render(argc, argv);
        if (std::strcmp(v, "classic") != 0) {
            std::fprintf(stderr, "render: --method takes classic or symmetric\n");
            return 2;
        }
    }
    const char* paths[3] = {};
    int count = 0, colours = 256;
    for (int i = 1; i < argc; ++i) {
        // Already checked in the first pass; called again so that the option and its value are
        // stepped over.
        if (option_value(argc, argv, &i, "--method")) continue;
        if (const char* v = option_value(argc, argv, &i, "--colours")) {
            if (!parse_int(v, &colours) || (colours != 16 && colours != 256)) {
                std::fprintf(stderr, "render: --colours takes 16 or 256\n");
                return 2;
            }
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            std::fprintf(stderr, "render: unknown option %s\n%s", argv[i], usage);
            return 2;
        } else if (count < 3) {
            // Only a double dash marks an option, so a name with a single dash in front is taken
            // as a path.
            paths[count++] = argv[i];
        } else {
            // A fourth name moves count past 3 for good, so the test after the loop prints the
            // usage.
            count = 4;
        }
    }
    if (count != 3) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }

    const std::vector<uint8_t> gif = read_whole_file(paths[0]);
    int width = 0, height = 0;
    // Fills width and height for a GIF; for the other formats they are set from the decoded
    // picture further down.
    const bool is_gif = !gif.empty() && gif_size_in_memory(gif.data(), gif.size(), &width, &height);
    // Depth in PNG or BMP is its brightness; the editor's depth values are its top six bits.
    DepthPicture depth;
    std::string error;
    if (!is_gif && !depth_picture_from_bytes(gif, &depth, &error)) {
        std::fprintf(stderr, "render: %s is not a GIF, BMP or PNG file\n", paths[0]);
        return 1;
    }
    if (!is_gif) width = depth.width, height = depth.height;
    // Has to come before any pixel is placed: the row buffer and the canvas below are exactly the
    // depth map's size, and the copy loop runs to the picture's own width and height.
    if (width > DEPTH_MAP_WIDTH || height > DEPTH_MAP_HEIGHT) {
        std::fprintf(stderr, "render: %s is %d x %d; a depth picture is at most %d x %d (or use --method=symmetric)\n",
                     paths[0], width, height, DEPTH_MAP_WIDTH, DEPTH_MAP_HEIGHT);
        return 1;
    }
    // An empty depth map with the object pasted at its top left, as the editor pastes objects.
    std::vector<uint8_t> map_buffer(DEPTH_MAP_HEADER_BYTES + depth_map_pixel_bytes(colours), 0);
    // Width and height go in as two bytes each, low byte first: 520 is stored as 8, 2 and 446 as
    // 190, 1. They must be in place before depth_map_in_buffer is given the buffer.
    map_buffer[0] = DEPTH_MAP_WIDTH & 255, map_buffer[1] = DEPTH_MAP_WIDTH >> 8;
    map_buffer[2] = DEPTH_MAP_HEIGHT & 255, map_buffer[3] = DEPTH_MAP_HEIGHT >> 8;
    uint8_t* canvas = map_buffer.data() + DEPTH_MAP_HEADER_BYTES;
    if (is_gif) {
        const int result = colours == 16 ? paste_gif_object16(gif.data(), gif.size(), canvas, DEPTH_MAP_HEIGHT, 0, 0)
                                         : paste_gif_object(gif.data(), gif.size(), canvas, DEPTH_MAP_HEIGHT, 0, 0);
        if (result) {
            std::fprintf(stderr, "render: GIF reading failed with code %d\n", result);
            return 1;
        }
    } else {
        for (int y = 0; y < height; ++y) {
            // Cleared for each row, so columns to the right of a narrow picture stay at depth 0,
            // as the untouched rows below a short one do.
            uint8_t values[DEPTH_MAP_WIDTH] = {};
            for (int x = 0; x < width; ++x) {
                // Keeps the top six bits: 65535 gives 63 and 32768 gives 32. With 16 colours the
                // next line drops two more, making those 15 and 8.
                const int v = depth.depth[static_cast<size_t>(y) * width + x] >> 10;
                values[x] = static_cast<uint8_t>(colours == 16 ? (v >> 2) & 15 : v);
            }
            // The bytes in a row depend on the colour count, so the offset cannot be taken from
            // the width. Both branches write the full map width, not just the picture's.
            uint8_t* row = canvas + static_cast<size_t>(y) * depth_map_row_bytes(colours);
            if (colours == 16) pack_planar_row(row, values, DEPTH_MAP_WIDTH);
            else std::memcpy(row, values, DEPTH_MAP_WIDTH);
        }
    }

    // Static storage keeps the tile off the stack.
    static BackgroundTile tile;
    int tile_ok = 0;
    if (colours == 16) {
        std::string note;
        tile_ok = tile16_from_bytes(read_whole_file(paths[1]), &tile, &note);
        // A note with success tells of a converted tile and the render goes on. A note with
        // failure is the whole reason, so the command ends there. Failure without a note falls
        // through to the general message below.
        if (!note.empty()) std::fprintf(stderr, "render: %s %s\n", paths[1], note.c_str());
        if (!tile_ok && !note.empty()) return 1;
    } else {
        DosFile* tile_file = dos_open_host(paths[1], "rb");
        // A file that did not open skips the read and leaves tile_ok at 0, so it gets the same
        // message as a file that is no tile.
        tile_ok = tile_file && read_background_tile(tile_file, colours, &tile);
        if (tile_file) dos_close(tile_file);
    }
    if (!tile_ok) {
        std::fprintf(stderr, "render: %s is not a %s background tile\n", paths[1],
                     colours == 16 ? "16-colour \".bmp\"" : "256-colour \".btm\"");
        return 1;
    }

    std::vector<uint8_t> picture(STEREOGRAM_WIDTH * STEREOGRAM_HEIGHT);
    render_stereogram_rows(depth_map_in_buffer(map_buffer.data(), colours), tile, picture.data());
    if (has_extension(paths[2], ".png")) {
        IndexedPicture out;
        out.width = STEREOGRAM_WIDTH, out.height = STEREOGRAM_HEIGHT, out.colours = colours;
        out.palette = tile.palette;
        // The pixels are moved, not copied, which leaves picture empty; both ways out of this
        // branch return, so the BMP writing below never sees it.
        out.pixels = std::move(picture);
        std::string error;
        if (save_indexed_picture(paths[2], out, &error)) return 0;
        std::fprintf(stderr, "render: %s\n", error.c_str());
        return 1;
    }
    if (!write_bmp(paths[2], picture.data(), STEREOGRAM_WIDTH, STEREOGRAM_HEIGHT, tile.palette,
                   colours == 16 ? 4 : 8)) {
        std::fprintf(stderr, "render: cannot write %s\n", paths[2]);
        return 1;
    }
    return 0;
}

int run_reveal(int argc, char** argv) {
    const char* usage =
        "usage: vantatool reveal IN.bmp OUT.bmp [--min-period N] [--max-period M] [--cross | --wall] [--verbose]\n";
    const char* paths[2] = {};
    int count = 0;
    RevealOptions options;
    bool max_given = false, verbose = false;
    int threads = 0;
    bool sub_pixel = false;
    for (int i = 1; i < argc; ++i) {
        const char* v = nullptr;
        if ((v = option_value(argc, argv, &i, "--min-period"))) {
            if (!parse_int(v, &options.min_period) || options.min_period < 2) {
                std::fprintf(stderr, "reveal: --min-period takes a number from 2 up\n");
                return 2;
            }
        } else if ((v = option_value(argc, argv, &i, "--max-period"))) {
            if (!parse_int(v, &options.max_period) || options.max_period < 2) {
                std::fprintf(stderr, "reveal: --max-period takes a number from 2 up\n");
                return 2;
            }
            max_given = true;
        } else if (!std::strcmp(argv[i], "--cross")) {
            // When both --cross and --wall are given, the later one wins.
            options.cross = 1;
        } else if (!std::strcmp(argv[i], "--wall")) {
            options.cross = 0;
        } else if (!std::strcmp(argv[i], "--verbose")) {
            verbose = true;
        } else if (!std::strcmp(argv[i], "--sub-pixel")) {
            sub_pixel = true;
        } else if ((v = option_value(argc, argv, &i, "--threads"))) {
            if (!parse_int(v, &threads) || threads < 0 || threads > 256) {
                std::fprintf(stderr, "reveal: --threads takes 0 (every core) .. 256\n");
                return 2;
            }
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            std::fprintf(stderr, "reveal: unknown option %s\n%s", argv[i], usage);
            return 2;
        } else if (count < 2) {
            paths[count++] = argv[i];
        } else {
            count = 3;
        }
    }
    if (count != 2) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    // The length of the range can be checked before the file is read only if both ends are known.
    // A single end is judged later, against the picture's width.
    const bool both_given = options.min_period != REVEAL_FOUND && max_given;
    // Both ends count, hence >= on the difference. With a limit of 1024, 56..1079 is accepted
    // (difference 1023) and 56..1080 is refused.
    if (both_given && (options.max_period < options.min_period ||
                       options.max_period - options.min_period >= REVEAL_MAX_CANDIDATES)) {
        std::fprintf(stderr, "reveal: periods run from 2 up, at most %d of them (got %d..%d)\n",
                     REVEAL_MAX_CANDIDATES, options.min_period, options.max_period);
        return 2;
    }

    // Stereograms come as BMP or PNG; GIF is not taken (the title's stereograms are read by the title).
    IndexedPicture image;
    std::string error;
    const std::vector<uint8_t> bytes = read_whole_file(paths[0]);
    if (bytes.empty()) {
        std::fprintf(stderr, "reveal: cannot read %s\n", paths[0]);
        return 1;
    }
    // The length is tested first so that the comparison never reads past a short file. The format
    // is checked here because the loader called next takes GIF as well.
    const bool png = bytes.size() >= 8 && !std::memcmp(bytes.data(), "\x89PNG", 4);
    if (!png && !(bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')) {
        std::fprintf(stderr, "reveal: %s is not an uncompressed 8-bit or 4-bit BMP, nor a PNG\n", paths[0]);
        return 1;
    }
    if (!indexed_picture_from_bytes(bytes, &image, &error)) {
        std::fprintf(stderr, "reveal: %s: %s\n", paths[0], error.c_str());
        return 1;
    }
    if (max_given && options.max_period >= image.width) {
        std::fprintf(stderr, "reveal: %s is %d wide; periods above %d are not searched\n", paths[0], image.width,
                     image.width - 1);
        // Too large a maximum is lowered with a message, not refused: on a picture 640 wide, 700
        // becomes 639.
        options.max_period = image.width - 1;
    }
    // Taken after the lowering above, so a range such as 650..700 on a picture 640 wide is caught
    // by the next test, 650 being above 639.
    const int widest = max_given ? options.max_period : image.width - 1;
    if (options.min_period != REVEAL_FOUND && options.min_period > widest) {
        std::fprintf(stderr, "reveal: %s is too narrow (%d) for periods of %d or more\n", paths[0], image.width,
                     options.min_period);
        return 1;
    }
    const int width = image.width, height = image.height;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    IndexedPicture grey;
    grey.width = width, grey.height = height, grey.colours = 256;
    grey.pixels.resize(pixels);
    // Filled by the search with the options and range it really used, which is what the verbose
    // report prints in place of what was asked.
    std::unique_ptr<RevealPlan> plan(new RevealPlan);
    if (!reveal_to_grey(image, options, sub_pixel, threads, &grey.pixels, plan.get())) {
        std::fprintf(stderr, "reveal: cannot search %s\n", paths[0]);
        return 1;
    }
    if (verbose) {
        const RevealRange& r = plan->range;
        std::fprintf(stderr, "reveal: periods %d..%d searched (%s)", plan->options.min_period, plan->options.max_period,
                     both_given ? "as given" : "from the picture's repeats");
        // A shortest repeat of 0 means there is none to report.
        if (r.shortest) std::fprintf(stderr, "; the picture repeats at %d..%d", r.shortest, r.longest);
        std::fprintf(stderr, "\n");
        // cross_found tells a direction decided from the picture from one given by option. When it
        // is set, a border of 0 means the rows gave nothing to go by and wall-eyed was assumed.
        if (!r.cross_found)
            std::fprintf(stderr, "reveal: read %s, as asked\n", r.cross ? "cross-eyed" : "wall-eyed");
        else if (!r.border)
            std::fprintf(stderr, "reveal: read wall-eyed: the top and bottom rows show no repeat to decide by\n");
        else
            std::fprintf(stderr,
                         "reveal: read %s: %d%% of the top and bottom rows repeat at %d, taken for the far plane; "
                         "%s\n",
                         r.cross ? "cross-eyed" : "wall-eyed", r.border_share, r.border,
                         r.cross ? "the scene lies at longer repeats (nearer, viewed cross-eyed)"
                                 : "the scene lies at shorter repeats, or the border shows no one plane");
    }
    // Entry i is the grey i, i, i, so the levels from reveal_to_grey serve directly as palette
    // indices.
    for (int i = 0; i < 256; ++i) grey.palette.rgb[i][0] = grey.palette.rgb[i][1] = grey.palette.rgb[i][2] = i;
    // Any name but .png gets a BMP, as it always did.
    if (has_extension(paths[1], ".png")) {
        if (!save_indexed_picture(paths[1], grey, &error)) {
            std::fprintf(stderr, "reveal: %s\n", error.c_str());
            return 1;
        }
    } else if (!write_bmp(paths[1], grey.pixels.data(), width, height, grey.palette, 8)) {
        std::fprintf(stderr, "reveal: cannot write %s\n", paths[1]);
        return 1;
    }
    return 0;
}

}  // namespace

// The entry of null pointers ends the table and must stay last; a command added after it would lie
// beyond the terminator.
const VantatoolCommand kEngineCommands[] = {
    {"render", "DEPTH TILE OUT [--colours 16] | DEPTH (TEXTURE | --dots[=COLOURS]) OUT --method=symmetric [...]",
     "render a depth picture into a stereogram, written as BMP or PNG by OUT's extension.\n"
     "      Classic (the default): the editor's engine, byte for byte; DEPTH a GIF of values 0..63, or a PNG\n"
     "      or BMP whose brightness is the depth, up to 520 x 446; TILE a background tile (.btm, or .bmp\n"
     "      with --colours 16); the picture is 640 x 446.\n"
     "      --method=symmetric: each point of DEPTH (GIF, BMP or PNG, 8- or 16-bit grey, up to 8192 x 8192;\n"
     "      brighter is nearer) links the two pixels its eyes see it through, points hidden from either eye\n"
     "      link nothing; the picture has DEPTH's size. TEXTURE: GIF, BMP, PNG or .btm of any size, tiled\n"
     "      from the top left; or --dots[=COLOURS] random dots (2 by default) from --seed N (1).\n"
     "      --oversample N (4): separations found in 1/N-pixel steps; --dpi N (96); --eye-separation MM\n"
     "      (63.5); --depth-of-field F (1/3: the nearest depth stands out this fraction of the way from\n"
     "      the far plane to the screen); --cross for cross-eyed viewing. The defaults give 120 pixels\n"
     "      between far pixels and 96 between near ones.",
     run_render},
    {"reveal", "IN OUT [--min-period N] [--max-period M] [--cross | --wall] [--verbose] [--sub-pixel] [--threads N]",
     "show a stereogram's hidden depth as a grey picture, nearer brighter; IN a BMP (8 or 4 bits) or PNG,\n"
     "      up to 8192 x 8192; OUT a PNG when its name ends in .png, else a BMP. Any maker's picture: the\n"
     "      range of repeats is found from the picture (rows compared with themselves at every repeat from\n"
     "      20 to a third of the width; 56..120 at least, where it fits), or given as N..M (at most 1024\n"
     "      of them, below the width). Wall-eyed or cross-eyed is decided from the picture (its top and\n"
     "      bottom rows taken as the far plane), or given by --cross or --wall; --verbose prints the range\n"
     "      and the decision. --sub-pixel: periods between whole pixels from how neighbouring periods mix\n"
     "      (for smooth surfaces such as --method=symmetric draws). Every core unless --threads N (0).\n"
     "      Cost: width x height x periods searched, 1 to 3 ns each on one core, shared among the cores.",
     run_reveal},
    {nullptr, nullptr, nullptr, nullptr}};
