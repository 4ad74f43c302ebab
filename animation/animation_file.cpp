// Reading animations in both forms, the interleaved frame decoder, and the two-page frame stepper.
#include "animation/animation_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/screen.h"
#include "pictures/gif_reader.h"
#include "pictures/lzw_decoder.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "core/run_log.h"

// Loads an animation into separately allocated frame images and steps through them on two display
// pages. load_animation picks the file and read_animation checks the header, allocates the images
// and fills them, either by plain reads or through decode_animation_data. There lzw_decode fills
// g_window, and flush_frames scatters each windowful over the images. Errors found after the
// header is taken go through fail, so no images stay behind. show_next_frame then asks
// step_animation which image is due and flips the pages. The window and the code tables are shared
// statics, so just one decode can run at a time.
Animation g_animation;

namespace {

// The animation loader's own tables, apart from the GIF readers'.
LzwTables g_tables;

// A round of the sink: 43 blocks of sixteen passes, about 32 KB of 48 frames.
enum { PROGRESS_EVERY = 2048, ROUND_BLOCKS = 43 };

// The stream decoded in place, and the codes read from the file: kept for the next load (the
// codes only up to KEPT_CODES_BYTES, for a file may be larger than any animation needs).
struct Buffer {
    uint8_t* bytes = nullptr;
    size_t size = 0;
};
Buffer g_stream;
Buffer g_codes;
enum { KEPT_CODES_BYTES = 1 << 23 };

uint8_t* room(Buffer& b, size_t size) {
    if (b.size < size) {
        std::free(b.bytes);
        b.size = 0;
        b.bytes = static_cast<uint8_t*>(std::malloc(size));
        if (!b.bytes) return nullptr;
        b.size = size;
    }
    return b.bytes;
}

// Low byte first: 86 92 01 00 in hex gives 103046. Each byte is widened to unsigned before the
// shift, so a high byte of 80 hex or more is well defined and yields a negative number, which
// callers must reject.
int32_t read32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

// Byte k of the stream belongs to frame k mod n at offset k div n: the stream walks the frames
// across at one offset, then moves one offset on. Bytes past the total are dropped.
struct Scatter {
    uint8_t* const* frames;
    int count;
    // frame and offset name the next place to write. Between calls of scatter, done equals offset
    // * count + frame.
    int frame = 0;
    size_t offset = 0;
    size_t done = 0;
    size_t total;
    size_t next_progress = PROGRESS_EVERY;
    LzwProgress progress;
    void (*report)(int percent);
};

// Turns the progress checker's untyped context back into the Scatter, where the caller's own
// callback, possibly null, is kept.
void call_progress(void* context, int percent) {
    Scatter& s = *static_cast<Scatter*>(context);
    if (s.report) s.report(percent);
}

void scatter_one(Scatter& s, uint8_t byte) {
    s.frames[s.frame][s.offset] = byte;
    if (++s.frame == s.count) {
        s.frame = 0;
        ++s.offset;
    }
}

// Byte j of word i goes to byte i of word j (little-endian words: byte 0 the lowest).
inline void transpose_bytes(uint64_t* w) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "bytes are moved within little-endian words");
    auto swap = [](uint64_t& a, uint64_t& b, int shift, uint64_t mask) {
        const uint64_t t = ((a >> shift) ^ b) & mask;
        b ^= t;
        a ^= t << shift;
    };
    for (int i = 0; i < 8; i += 2) swap(w[i], w[i + 1], 8, 0x00FF00FF00FF00FFull);
    for (int i : {0, 1, 4, 5}) swap(w[i], w[i + 2], 16, 0x0000FFFF0000FFFFull);
    for (int i = 0; i < 4; ++i) swap(w[i], w[i + 4], 32, 0x00000000FFFFFFFFull);
}

#if defined(__SSE2__)
// Byte j of row i goes to byte i of row j: four rounds of interleaving rows i and i + 8.
inline void transpose_16x16(__m128i* x) {
    for (int round = 0; round < 4; ++round) {
        __m128i t[16];
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = _mm_unpacklo_epi8(x[i], x[i + 8]);
            t[2 * i + 1] = _mm_unpackhi_epi8(x[i], x[i + 8]);
        }
        for (int i = 0; i < 16; ++i) x[i] = t[i];
    }
}
#endif

void scatter(Scatter& s, const uint8_t* bytes, size_t length) {
    if (length > s.total - s.done) length = s.total - s.done;
    s.done += length;
    while (length && s.frame) {
        scatter_one(s, *bytes++);
        --length;
    }
    // Whole passes: blocks of 16 (or 8) passes of as many frames turned over at a time, the
    // frames and passes left over one byte at a time, each frame's bytes written in runs.
    const size_t count = size_t(s.count), passes = length / count;
    if (passes) {
        size_t f = 0;
        auto rest_of_passes = [&](size_t frames_from, size_t frames_to, size_t from_pass) {
            for (size_t g = frames_from; g < frames_to; ++g) {
                uint8_t* to = s.frames[g] + s.offset;
                for (size_t p = from_pass; p < passes; ++p) to[p] = bytes[p * count + g];
            }
        };
#if defined(__SSE2__)
        const size_t passes16 = passes & ~size_t(15);
        for (; f + 16 <= count; f += 16) {
            // Where each frame's bytes go, held apart: a byte stored through a frame's pointer
            // could otherwise be the frame table itself, read again after every store.
            uint8_t* to[16];
            for (int j = 0; j < 16; ++j) to[j] = s.frames[f + size_t(j)] + s.offset;
            for (size_t p = 0; p < passes16; p += 16) {
                __m128i x[16];
                for (int i = 0; i < 16; ++i)
                    x[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + (p + size_t(i)) * count + f));
                transpose_16x16(x);
                for (int j = 0; j < 16; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(to[j] + p), x[j]);
            }
            rest_of_passes(f, f + 16, passes16);
        }
#endif
        const size_t passes8 = passes & ~size_t(7);
        for (; f + 8 <= count; f += 8) {
            uint8_t* to[8];
            for (int j = 0; j < 8; ++j) to[j] = s.frames[f + size_t(j)] + s.offset;
            for (size_t p = 0; p < passes8; p += 8) {
                uint64_t w[8];
                for (int i = 0; i < 8; ++i) std::memcpy(&w[i], bytes + (p + size_t(i)) * count + f, 8);
                transpose_bytes(w);
                for (int j = 0; j < 8; ++j) std::memcpy(to[j] + p, &w[j], 8);
            }
            rest_of_passes(f, f + 8, passes8);
        }
        rest_of_passes(f, count, 0);
        s.offset += passes;
        bytes += passes * count;
        length -= passes * count;
    }
    while (length--) scatter_one(s, *bytes++);
}

// Progress as if looked at every 2048 bytes: a large window keeps the passes long, and each
// 2048-byte mark it crossed is checked with the count at that mark.
void check_progress(Scatter& s) {
    // With done at 5000 the marks 2048 and 4096 are checked and 6144 is the next one.
    for (; s.next_progress <= s.done; s.next_progress += PROGRESS_EVERY)
        lzw_progress_check(&s.progress, s.next_progress, s.total);
    // The total need not be a multiple of 2048, so the end gets a check of its own.
    if (s.done == s.total) lzw_progress_check(&s.progress, s.done, s.total);
}

// Each round's new bytes go to the frames while they are fresh in the cache; the stream stays
// where it was decoded, for the strings after them to be copied from. Only whole blocks of
// sixteen passes go, so no round starts or ends a byte at a time: the rest waits in the stream.
uint8_t* flush_frames(LzwSink* sink, uint8_t* out) {
    Scatter& s = *static_cast<Scatter*>(sink->target);
    const size_t block = size_t(s.count) * 16, ready = size_t(out - sink->window) - s.done;
    scatter(s, sink->window + s.done, ready - ready % block);
    check_progress(s);
    sink->limit = s.done + block * ROUND_BLOCKS;
    return out;
}

// Establishes what step_animation relies on: at least one step, and an existing image for each
// step in use. The number of steps is tested first because it bounds the loop over frame_of_step.
// Entries past it are not looked at, and hold times need no check because any byte value works.
int check_layout(const Animation& a) {
    if (a.steps < 1 || a.steps > ANIM_MAX_STEPS) return 0;
    if (a.frame_count < 1 || a.frame_count > ANIM_MAX_FRAMES) return 0;
    for (int s = 0; s < a.steps; ++s)
        if (a.frame_of_step[s] >= a.frame_count) return 0;
    return 1;
}

// Expects the slots to be empty. A slot is marked owned only after its allocation succeeded, so
// when a later one fails free_frames releases exactly those already made.
int allocate_frames(Animation* a) {
    for (int i = 0; i < a->frame_count; ++i) {
        a->frames[i] = static_cast<uint8_t*>(std::malloc(FRAME_IMAGE_BYTES));
        if (!a->frames[i]) {
            free_frames(a);
            return 0;
        }
        a->frame_owned[i] = 1;
    }
    return 1;
}

// frame_count is not in the header; read_animation derives it from the amount of image data.
void take_header(Animation* a, const AnimationHeader& h) {
    a->steps = h.steps;
    std::memcpy(a->frame_of_step, h.frame_of_step, sizeof a->frame_of_step);
    std::memcpy(a->hold_of_step, h.hold_of_step, sizeof a->hold_of_step);
    std::memcpy(a->palette, h.palette, sizeof a->palette);
}

int fail(Animation* a, int result) {
    free_frames(a);
    return result;
}

}  // namespace

// Layout: steps in bytes 0 to 3, frame numbers in 4 to 103, hold times in 104 to 203 and 16
// colours of 3 bytes in 204 to 251. Nothing is validated here.
void parse_animation_header(const uint8_t* b, AnimationHeader* h) {
    h->steps = read32(b);
    std::memcpy(h->frame_of_step, b + 4, ANIM_MAX_STEPS);
    std::memcpy(h->hold_of_step, b + 104, ANIM_MAX_STEPS);
    std::memcpy(h->palette, b + 204, 48);
}

void animation_header_bytes(const AnimationHeader& h, uint8_t* b) {
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(uint32_t(h.steps) >> (8 * i));
    std::memcpy(b + 4, h.frame_of_step, ANIM_MAX_STEPS);
    std::memcpy(b + 104, h.hold_of_step, ANIM_MAX_STEPS);
    std::memcpy(b + 204, h.palette, 48);
}

void free_frames(Animation* a) {
    for (int i = 0; i < ANIM_MAX_FRAMES; ++i) {
        if (a->frame_owned[i]) std::free(a->frames[i]);
        std::free(a->shown[i]);
        a->frames[i] = nullptr;
        a->shown[i] = nullptr;
        a->frame_owned[i] = 0;
    }
    a->frame_count = 0;
    a->steps = 0;
    a->current_step = -1;
}

int decode_animation_data(DosFile* file, Animation* a, void (*progress)(int percent)) {
    uint8_t head[5];
    if (dos_read(head, 1, 5, file) < 5) return ANIM_DATA_ENDED;
    const int32_t total = read32(head);
    // Only a whole number of the frames already made: anything else would put bytes outside them.
    if (total <= 0 || total != int64_t(a->frame_count) * FRAME_IMAGE_BYTES) return ANIM_BAD_LAYOUT;
    Scatter s{a->frames, a->frame_count, 0, 0, 0, size_t(total), PROGRESS_EVERY, LzwProgress(), progress};
    s.progress.report = call_progress;
    s.progress.context = &s;
    // The whole stream decoded in place; the codes read into memory in one go and taken there.
    uint8_t* stream = room(g_stream, LZW_ROOTS_BEFORE + size_t(total) + LZW_SLACK);
    if (!stream) return ANIM_NO_MEMORY;
    LzwSink sink;
    sink.window = stream + LZW_ROOTS_BEFORE;
    sink.limit = size_t(a->frame_count) * 16 * ROUND_BLOCKS;
    sink.in_place = size_t(total);
    sink.flush = flush_frames;
    sink.target = &s;
    const long at = dos_tell(file), size = dos_file_size(file);
    uint8_t* data = nullptr;
    size_t got = 0;
    if (at >= 0 && size > at) {
        data = room(g_codes, size_t(size - at));
        if (!data) return ANIM_NO_MEMORY;
        got = dos_read(data, 1, size_t(size - at), file);
    }
    GifSource source = gif_memory_source(data, got);
    int result = lzw_decode(&source, head[4], &g_tables, &sink);
    if (g_codes.size > KEPT_CODES_BYTES) {
        std::free(g_codes.bytes);
        g_codes = Buffer();
    }
    const size_t pending = sink.pending < size_t(total) ? sink.pending : size_t(total);
    if (pending > s.done) scatter(s, sink.window + s.done, pending - s.done);
    if (result != GIF_SUCCESS) return result;
    // An end code before the last byte would leave frames unfilled.
    if (s.done < s.total) return ANIM_DATA_ENDED;
    check_progress(s);
    return ANIM_LOADED;
}

int read_animation(DosFile* file, int compressed, Animation* a, void (*progress)(int percent)) {
    free_frames(a);
    if (!file) return ANIM_UNREADABLE;
    uint8_t bytes[ANIM_HEADER_BYTES];
    if (dos_read(bytes, 1, sizeof bytes, file) < sizeof bytes) return ANIM_UNREADABLE;
    AnimationHeader h;
    parse_animation_header(bytes, &h);
    take_header(a, h);
    if (compressed) {
        uint8_t total_bytes[4];
        if (dos_read(total_bytes, 1, 4, file) < 4) return fail(a, ANIM_UNREADABLE);
        const int32_t total = read32(total_bytes);
        if (total <= 0) return fail(a, ANIM_UNREADABLE);
        // The total must be a whole number of images: 4946208 bytes are 48 images, the most
        // allowed.
        if (total % FRAME_IMAGE_BYTES != 0 || total / FRAME_IMAGE_BYTES > ANIM_MAX_FRAMES) return fail(a, ANIM_BAD_LAYOUT);
        a->frame_count = total / FRAME_IMAGE_BYTES;
        if (!check_layout(*a)) return fail(a, ANIM_BAD_LAYOUT);
        if (!allocate_frames(a)) return fail(a, ANIM_NO_MEMORY);
        // Goes back to the total, because decode_animation_data reads it again together with the
        // code size and compares it with the frame_count set above.
        if (dos_seek(file, ANIM_HEADER_BYTES, SEEK_SET) != 0) return fail(a, ANIM_UNREADABLE);
        const int result = decode_animation_data(file, a, progress);
        if (result != ANIM_LOADED) return fail(a, result);
    } else {
        const long length = dos_file_size(file);
        // A file of 206344 bytes holds 2 images after the header. One no longer than the header
        // gives 0, which check_layout refuses.
        const long count = length > ANIM_HEADER_BYTES ? (length - ANIM_HEADER_BYTES) / FRAME_IMAGE_BYTES : 0;
        if (count > ANIM_MAX_FRAMES) return fail(a, ANIM_BAD_LAYOUT);
        a->frame_count = int(count);  // a remainder after the last whole frame is ignored
        if (!check_layout(*a)) return fail(a, ANIM_BAD_LAYOUT);
        if (!allocate_frames(a)) return fail(a, ANIM_NO_MEMORY);
        for (int i = 0; i < a->frame_count; ++i) {
            // Counts the image about to be read: with 4 images the reports are 25, 50, 75 and 100.
            if (progress) progress((i + 1) * 100 / a->frame_count);
            if (dos_read(a->frames[i], 1, FRAME_IMAGE_BYTES, file) < FRAME_IMAGE_BYTES) return fail(a, ANIM_UNREADABLE);
        }
    }
    // gfx_put_image is given no size and takes it from the image itself, so a wrong header must
    // not get through.
    for (int i = 0; i < a->frame_count; ++i)
        if (!frame_image_header_ok(a->frames[i])) return fail(a, ANIM_BAD_LAYOUT);
    // With -1 the first call of step_animation lands on step 0 instead of skipping it.
    a->current_step = -1;
    a->ticks = 0;
    a->page = 0;
    return ANIM_LOADED;
}

// Tries the compressed form first by putting '~' in place of the third character from the end:
// "boat.ani" becomes "boat.~ni". If that does not open, the character is put back and the raw file
// is tried.
int load_animation(const char* ani_path) {
    char path[260];
    std::snprintf(path, sizeof path, "%s", ani_path);
    const size_t length = std::strlen(path);
    int compressed = 0;
    DosFile* file = nullptr;
    // A shorter path has no third character from the end, and the index would fall before the
    // buffer.
    if (length >= 3) {
        const char kept = path[length - 3];
        path[length - 3] = '~';
        file = dos_open(path, "rb");
        compressed = file != nullptr;
        if (!file) path[length - 3] = kept;
    }
    if (!file) file = dos_open(path, "rb");
    if (!file) {
        // The earlier animation is dropped even when no file opens, so a failure never leaves old
        // images to be shown.
        free_frames(&g_animation);
        return 0;
    }
    uint8_t steps[4];
    if (dos_read(steps, 1, 4, file) == 4)
        log_message(compressed ? "~anim has %d frames...\n" : "anim has %d frames...\n", int(read32(steps)));
    // The step count was read ahead for the log only; read_animation needs the header from its
    // first byte.
    dos_seek(file, 0, SEEK_SET);
    const int result = read_animation(file, compressed, &g_animation, show_loading_progress);
    dos_close(file);
    if (result != ANIM_LOADED) return 0;
    // Only a whole animation's colours reach the Palette: a damaged one could make the bar unreadable.
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) g_palette.rgb[i][k] = g_animation.palette[i][k];
    return 1;
}

// A step with hold time h is returned by h + 1 calls in a row: with 2, the calls that bring ticks
// to 1 and 2 keep it and the next one moves on. After the last step the sequence wraps to 0.
// Returns -1 when nothing is loaded.
int step_animation(Animation* a) {
    if (a->steps < 1) return -1;
    ++a->ticks;
    // The test for -1 must come first, as it keeps hold_of_step from being read before its start.
    if (a->current_step < 0 || a->hold_of_step[a->current_step] < a->ticks) {
        a->ticks = 0;
        a->current_step = (a->current_step + 1) % a->steps;
    }
    return a->frame_of_step[a->current_step];
}

int show_next_frame() {
    Animation& a = g_animation;
    a.page = 1 - a.page;
    set_draw_page(a.page);
    const int frame = step_animation(&a);
    // Put only into the mode the images are made for; elsewhere the block would be read past its end.
    if (frame >= 0 && frame < a.frame_count && a.frames[frame] &&
        gfx_image_size(0, 0, FRAME_WIDTH - 1, FRAME_HEIGHT - 1) == FRAME_IMAGE_BYTES) {
        if (a.shown[frame]) {
            gfx_write_pixels(0, 0, FRAME_WIDTH, FRAME_HEIGHT, a.shown[frame]);
        } else {
            gfx_put_image(0, 0, a.frames[frame], GFX_REPLACE);
            // Loaded images never change, so what this one drew is what it will draw again.
            if (a.frame_owned[frame] &&
                (a.shown[frame] = static_cast<uint8_t*>(std::malloc(size_t(FRAME_WIDTH) * FRAME_HEIGHT))))
                gfx_read_pixels(0, 0, FRAME_WIDTH, FRAME_HEIGHT, a.shown[frame]);
        }
    }
    wait_retrace();
    gfx_set_visual_page(a.page);
    return a.page;
}

void free_animation() { free_frames(&g_animation); }

void reset_animation() {
    Animation& a = g_animation;
    for (int i = 0; i < ANIM_MAX_FRAMES; ++i) {
        a.frames[i] = nullptr;
        a.shown[i] = nullptr;
        a.frame_owned[i] = 0;
    }
    a.frame_count = 0;
    a.steps = 0;
    a.page = 0;
}

void show_loading_progress(int percent) {
    wait_retrace();
    set_pen(PEN_REPLACE, g_ui.light_grey);
    // Clears the field as far as x 484, a span whose middle is the x 292 that the text is centred
    // on.
    fill_rect(101, 329, 484, 342);
    char text[32];
    std::snprintf(text, sizeof text, "Loading %d%%...", percent);
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(text, 292 - 4 * int(std::strlen(text)), 331);
}
