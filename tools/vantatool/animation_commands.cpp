// animate, anim2gif, anim2bmp: making animations from users' depth frames, and sharing them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "animation/animation_file.h"
#include "animation/animation_writer.h"
#include "display/screen.h"
#include "engine/background_tile.h"
#include "engine/stereogram_render.h"
#include "pictures/bmp_writer.h"
#include "pictures/gif_reader.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"
#include "tools/vantatool/commands.h"

namespace {

// Builds an animation file from depth GIFs, and exports an animation as a looping GIF or as one
// BMP. For building, each depth picture is decoded to brightness, turned into levels, rendered
// over a shared tile and packed into a frame image; the output file is opened after the last frame
// is ready. Both exports load through read_animation_path and must release the loaded frames with
// free_frames. GIF decoding goes through the global g_gif_memory, whose callbacks have to be set
// before each read. The commands return 2 for a bad command line, 1 when a file fails and 0 on
// success.
enum { MAX_DEPTH_GIF_BYTES = 16 << 20, MAX_LEVEL = 16 };

// The player's pace: one frame period is two BIOS ticks.
const double kPeriodHundredths = 2 * 100 / 18.2065;

// An empty vector stands for every failure alike: no such file, an empty or oversized one, or a
// short read. The caller tests just empty().
std::vector<uint8_t> read_host_file(const char* path, size_t limit) {
    std::vector<uint8_t> bytes;
    DosFile* f = dos_open_host(path, "rb");
    if (!f) return bytes;
    const long size = dos_file_size(f);
    // The sign is tested before the cast to size_t, so a negative size is refused as such.
    if (size > 0 && size_t(size) <= limit) {
        bytes.resize(size_t(size));
        if (dos_read(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
    dos_close(f);
    return bytes;
}

// A depth picture's rows as brightness, white nearest.
struct DepthPicture {
    int width = 0, height = 0;
    // Holds width * height bytes, row after row with no padding. It must have that size before
    // decoding starts, because the line sink writes straight into it.
    std::vector<uint8_t> brightness;
};

// The GIF reader's line sink: it finds the picture through sink_target and turns one row of
// palette indexes into brightness.
int keep_brightness(GifDescriptor* d, const uint8_t* pixels, int row) {
    auto* p = static_cast<DepthPicture*>(d->sink_target);
    // A row outside the buffer is dropped with the same return value as a stored one.
    if (row < 0 || row >= p->height) return 0;
    // The smaller width bounds both sides: no index is read past the image's row and no byte is
    // written past the picture's.
    const int width = d->width < p->width ? d->width : p->width;
    for (int x = 0; x < width; ++x) {
        const uint8_t* c = d->colour_table[pixels[x]];
        // The weights add up to 1000, so white gives exactly 255 and the result fits a byte; pure
        // red gives 76245 / 1000 = 76.
        p->brightness[size_t(row) * p->width + x] = uint8_t((c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000);
    }
    return 0;
}

// 1 read; the picture is the first image of the GIF.
int read_depth_gif(const char* path, DepthPicture* out) {
    // Works in two passes over the same bytes: the first gets the size, which is checked and used
    // to size the buffer, and the second decodes into it through keep_brightness.
    const std::vector<uint8_t> gif = read_host_file(path, MAX_DEPTH_GIF_BYTES);
    int w = 0, h = 0;
    if (gif.empty() || !gif_size_in_memory(gif.data(), gif.size(), &w, &h)) {
        std::fprintf(stderr, "animate: %s is not a GIF file\n", path);
        return 0;
    }
    if (w > FRAME_WIDTH || h > FRAME_HEIGHT || w < 1 || h < 1) {
        std::fprintf(stderr, "animate: %s is %d x %d; a depth frame is at most %d x %d\n", path, w, h, FRAME_WIDTH,
                     FRAME_HEIGHT);
        return 0;
    }
    out->width = w;
    out->height = h;
    // Filled with 0, the farthest depth, so pixels that no decoded row covers lie at the back.
    out->brightness.assign(size_t(w) * h, 0);
    // The descriptor is shared by the whole program, so both callbacks and the target are set here
    // for this read and nothing is assumed about what an earlier one left.
    GifDescriptor* d = &g_gif_memory;
    d->line_sink = keep_brightness;
    d->extension_handler = nullptr;
    d->sink_target = out;
    const int result = read_gif_memory(gif.data(), gif.size(), d);
    // The image may be smaller than the screen it names; rows are kept at the screen's width.
    if (result != GIF_SUCCESS || d->width != w) {
        // A result of 0 is printed as 4, so the message does not show code 0.
        std::fprintf(stderr, "animate: %s: GIF reading failed with code %d\n", path, result ? result : 4);
        return 0;
    }
    return 1;
}

// The frame: the depth picture centred, its brightness 0..255 as levels 0..16, each row
// rendered by the engine over the tile.
void render_frame(const DepthPicture& depth, const BackgroundTile& tile, uint8_t* image) {
    // One byte a pixel for the whole frame; the packed frame image is made from it once all rows
    // are rendered. The caller's image must have room for FRAME_IMAGE_BYTES.
    std::vector<uint8_t> pixels(size_t(FRAME_WIDTH) * FRAME_HEIGHT);
    // Half the spare space goes on the left and top, and an odd pixel over goes right or below. In
    // a 640 x 322 frame a 320 x 200 picture starts at 160, 61.
    const int ox = (FRAME_WIDTH - depth.width) / 2, oy = (FRAME_HEIGHT - depth.height) / 2;
    uint8_t levels[FRAME_WIDTH];
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const int dx = x - ox, dy = y - oy;
            const bool inside = dx >= 0 && dy >= 0 && dx < depth.width && dy < depth.height;
            // Scales with rounding: brightness 7 gives 239 / 255 = 0, 8 gives 255 / 255 = 1, and
            // 255 gives 4207 / 255 = 16. Points outside the picture get level 0, the same as
            // black.
            levels[x] = inside ? uint8_t((depth.brightness[size_t(dy) * depth.width + dx] * MAX_LEVEL + 127) / 255) : 0;
        }
        // The tile repeats down the frame: its row is picked by y modulo its height.
        render_levels_row(levels, tile.pixels[y % TILE_HEIGHT], &pixels[size_t(y) * FRAME_WIDTH]);
    }
    frame_image_from_pixels(pixels.data(), image);
}

// Sets *out and returns 1 when the whole text is a number within low..high, else leaves *out
// alone. Null is accepted and refused as a value, which covers an option that ends the command
// line. "12x" fails because strtol stops before the end.
int parse_count(const char* text, int low, int high, int* out) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end || v < low || v > high) return 0;
    *out = int(v);
    return 1;
}

// OUT and TILE are taken by position, so options are recognised from the third argument on. All
// arguments are checked before any file is opened.
int run_animate(int argc, char** argv) {
    const char* usage = "usage: vantatool animate OUT.~ni TILE.bmp DEPTH1.gif DEPTH2.gif ... [--hold N]...\n";
    if (argc < 4) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    std::vector<const char*> depth_paths;
    std::vector<int> holds;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") || !std::strncmp(argv[i], "--hold=", 7)) {
            // "--hold" is six characters long, so index 6 is either '=' or the terminator. With
            // the separate form i moves on to the value, which keeps the value from being taken as
            // a depth path.
            const char* v = argv[i][6] == '=' ? argv[i] + 7 : (i + 1 < argc ? argv[++i] : nullptr);
            int n = 0;
            // The empty() test comes first and also protects holds.back() below, which needs at
            // least one element.
            if (depth_paths.empty() || !parse_count(v, 0, 255, &n)) {
                std::fprintf(stderr, "animate: --hold takes 0..255 and follows the frame it holds\n%s", usage);
                return 2;
            }
            // Overwrites the last frame's entry, so a second --hold after the same frame replaces
            // the first. "a.gif --hold 3 b.gif" leaves holds as 3, 0.
            holds.back() = n;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            std::fprintf(stderr, "animate: unknown option %s\n%s", argv[i], usage);
            return 2;
        } else {
            depth_paths.push_back(argv[i]);
            // Each path gets its hold at the same index; the loop that fills the header relies on
            // the two vectors being equally long.
            holds.push_back(0);
        }
    }
    if (depth_paths.empty() || depth_paths.size() > ANIM_MAX_FRAMES) {
        std::fprintf(stderr, "animate: give 1 to %d depth frames\n%s", ANIM_MAX_FRAMES, usage);
        return 2;
    }
    static BackgroundTile tile;
    DosFile* tile_file = dos_open_host(argv[2], "rb");
    // A tile that will not open and one that will not parse end in the same message; the file is
    // closed in either case once it was opened.
    const int tile_ok = tile_file && read_background_tile(tile_file, 16, &tile);
    if (tile_file) dos_close(tile_file);
    if (!tile_ok) {
        std::fprintf(stderr, "animate: %s is not a 16-colour \".bmp\" background tile (120 x 50)\n", argv[2]);
        return 1;
    }
    AnimationHeader header;
    // One step for each depth frame, in command-line order. The frames all share the tile's 16
    // colours.
    header.steps = int32_t(depth_paths.size());
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) header.palette[i][c] = uint8_t(tile.palette.rgb[i][c]);
    std::vector<std::vector<uint8_t>> images;
    std::vector<const uint8_t*> pointers;
    for (size_t i = 0; i < depth_paths.size(); ++i) {
        DepthPicture depth;
        if (!read_depth_gif(depth_paths[i], &depth)) return 1;
        images.emplace_back(FRAME_IMAGE_BYTES);
        render_frame(depth, tile, images.back().data());
        // Step i shows image i. Equal depth pictures are not merged; each is stored as its own
        // image.
        header.frame_of_step[i] = uint8_t(i);
        header.hold_of_step[i] = uint8_t(holds[i]);
    }
    // The writer takes plain pointers, while images keeps ownership and must stay unchanged until
    // the write is done.
    for (const auto& image : images) pointers.push_back(image.data());
    // Opened after every frame has rendered, so an unreadable depth picture leaves an existing
    // output file as it was.
    DosFile* out = dos_open_host(argv[1], "wb");
    int ok = out && write_animation(out, header, pointers.data(), int(pointers.size()));
    // A failing close counts as a failed write, since buffered data may go out at that point.
    if (out && dos_close(out) != 0) ok = 0;
    if (!ok) {
        std::fprintf(stderr, "animate: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// Either form, by its name: "~" as the third character from the end is the compressed one.
int read_animation_path(const char* command, const char* path, Animation* a) {
    // The command name serves the messages alone. After a return of 1 the caller owns the loaded
    // frames and must free them; after 0 the message is already printed and the callers just
    // leave.
    DosFile* f = dos_open_host(path, "rb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot open %s\n", command, path);
        return 0;
    }
    const size_t n = std::strlen(path);
    // The length test keeps the index inside short names. For "x.~ni" n is 5 and path[2] is '~';
    // for "x.ani" it is 'a', so the plain form is read.
    const int compressed = n >= 3 && path[n - 3] == '~';
    const int result = read_animation(f, compressed, a, nullptr);
    dos_close(f);
    if (result != ANIM_LOADED) {
        std::fprintf(stderr, "%s: %s is not a usable animation (code %d)\n", command, path, result);
        return 0;
    }
    return 1;
}

// 1 when all size bytes went out.
int put_bytes(DosFile* f, const void* bytes, size_t size) { return dos_write(bytes, 1, size, f) == size; }

// Low byte first, as GIF stores its numbers: 640 (0x0280) goes out as 80 02.
int put16(DosFile* f, int v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    return put_bytes(f, b, 2);
}

// Writes the GIF block by block: header, palette and loop block, then a control block, a
// descriptor and the codes for each image, then the trailer. A failure ends the loop, but the
// closing and freeing below still run.
int run_anim2gif(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantatool anim2gif IN.~ni OUT.gif\n");
        return 2;
    }
    static Animation a;
    if (!read_animation_path("anim2gif", argv[1], &a)) return 1;
    DosFile* f = dos_open_host(argv[2], "wb");
    if (!f) {
        std::fprintf(stderr, "anim2gif: cannot write %s\n", argv[2]);
        free_frames(&a);
        return 1;
    }
    const uint8_t screen[3] = {0xF3, 0, 0};  // a global table of 16 colours
    // The application block that viewers take as a request to repeat; its count of 0 means without
    // end.
    const uint8_t loop[19] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    // The order is the file's layout, and && stops at the first failed write. The palette's 48
    // bytes are 16 colours of 3, which must agree with the table size in the screen flags.
    int ok = put_bytes(f, "GIF89a", 6) && put16(f, FRAME_WIDTH) && put16(f, FRAME_HEIGHT) &&
             put_bytes(f, screen, 3) && put_bytes(f, a.palette, 48) && put_bytes(f, loop, sizeof loop);
    auto encoder = std::make_unique<GifEncoder>();
    std::vector<uint8_t> pixels(size_t(FRAME_WIDTH) * FRAME_HEIGHT);
    double clock = 0;  // hundredths from the start, so that rounding never drifts
    // s jumps to e, which is at least s + 1 because a step matches itself, so the loop moves on
    // each time.
    for (int s = 0; ok && s < a.steps;) {
        // Steps in a row that show the same image are one GIF image.
        int periods = 0, e = s;
        while (e < a.steps && a.frame_of_step[e] == a.frame_of_step[s]) periods += a.hold_of_step[e++] + 1;
        // A step lasts its hold plus one period, so a hold of 2 gives 3 periods, about 32.96
        // hundredths.
        const double end = clock + periods * kPeriodHundredths;
        // The delay is the difference of two rounded clock times. For single periods of about
        // 10.985 this gives 11 each time until the 34th image, which gets 373 - 363 = 10 and takes
        // back the gathered excess.
        const int delay = int(std::lround(end) - std::lround(clock));
        clock = end;
        const uint8_t control[8] = {0x21, 0xF9, 4, 0, uint8_t(delay), uint8_t(delay >> 8), 0, 0};
        // With &= a failure sticks in ok; the other writes of this pass are still tried, and the
        // loop condition then stops.
        ok &= put_bytes(f, control, sizeof control);
        // Each image covers the whole screen from 0, 0, so nothing of the one before shows
        // through. The last 0 means no colour table of its own and no interlacing.
        const uint8_t descriptor[10] = {0x2C, 0, 0, 0, 0, FRAME_WIDTH & 255, FRAME_WIDTH >> 8, FRAME_HEIGHT & 255,
                                        FRAME_HEIGHT >> 8, 0};
        ok &= put_bytes(f, descriptor, sizeof descriptor);
        pixels_from_frame_image(a.frames[a.frame_of_step[s]], pixels.data());
        ok &= write_lzw_codes(encoder.get(), pixels.data(), long(pixels.size()), f);
        s = e;
    }
    // The trailer byte that ends a GIF, written just when everything before it succeeded.
    if (ok && dos_putc(0x3B, f) == EOF) ok = 0;
    if (dos_close(f) != 0) ok = 0;
    free_frames(&a);
    if (!ok) {
        std::fprintf(stderr, "anim2gif: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// N picks a stored image, not a step, so holds and the playing order play no part here.
int run_anim2bmp(int argc, char** argv) {
    const char* usage = "usage: vantatool anim2bmp IN.~ni OUT.bmp [--image N]\n";
    int image = 0;
    // The option is recognised just after both paths and with its value as a separate argument;
    // any other shape gets the usage text.
    if (argc == 5 && !std::strcmp(argv[3], "--image")) {
        if (!parse_count(argv[4], 0, ANIM_MAX_FRAMES - 1, &image)) {
            std::fprintf(stderr, "anim2bmp: --image takes 0..%d\n", ANIM_MAX_FRAMES - 1);
            return 2;
        }
    } else if (argc != 3) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    static Animation a;
    if (!read_animation_path("anim2bmp", argv[1], &a)) return 1;
    // The parser could check only against the format's maximum; the file's own count is known once
    // it is loaded.
    if (image >= a.frame_count) {
        std::fprintf(stderr, "anim2bmp: %s has %d images\n", argv[1], a.frame_count);
        free_frames(&a);
        return 1;
    }
    std::vector<uint8_t> pixels(size_t(FRAME_WIDTH) * FRAME_HEIGHT);
    pixels_from_frame_image(a.frames[image], pixels.data());
    Palette palette{};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) palette.rgb[i][c] = a.palette[i][c];
    // Pixels and palette are copied by now, so the frames can go before the output is opened and
    // the failure path below has nothing to free.
    free_frames(&a);
    DosFile* f = dos_open_host(argv[2], "wb");
    const int written = f && write_pixels_bmp_file(f, pixels.data(), FRAME_WIDTH, FRAME_HEIGHT, palette, 4);
    // The order matters: the null test keeps dos_close from a file that did not open, and the
    // close comes before the test of written so that it runs after a failed write too.
    if (!f || (dos_close(f) != 0) || !written) {
        std::fprintf(stderr, "anim2bmp: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

}  // namespace

// The sizes in the help text are typed in, so they must be changed by hand along with FRAME_WIDTH
// and FRAME_HEIGHT.
const VantatoolCommand kAnimationCommands[] = {
    {"animate", "OUT.~ni TILE.bmp DEPTH1.gif DEPTH2.gif ... [--hold N]...",
     "make an animation from depth frames (grey GIFs up to 640 x 322, white nearest) over a 16-colour tile; "
     "--hold N after a frame keeps it N more frame periods",
     run_animate},
    {"anim2gif", "IN.~ni OUT.gif",
     "write an animation (\".~ni\" or \".ani\") as a looping animated GIF89a at the player's pace", run_anim2gif},
    {"anim2bmp", "IN.~ni OUT.bmp [--image N]", "write one frame image of an animation as a 16-colour BMP",
     run_anim2bmp},
    {nullptr, nullptr, nullptr, nullptr}};
