// The LZW decoder shared by the GIF reader, the animation loader and the installer.
#include "pictures/lzw_decoder.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pictures/gif_reader.h"

namespace {

// A code's string is a chain of eight-byte pieces, so it is written forwards a piece at a
// time: tail holds the bytes from the last multiple of eight on (zero above), and the link
// names the code whose string is all the bytes before them. Codes that name no string (clear,
// end and the entries not yet made) are marked in their info, so one test tells a string
// from everything else.
const uint32_t NO_STRING = 0x80000000u;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "string pieces are stored as little-endian words");

// One more entry in the table: codes widen by a bit as it passes each power of two, up to 12.
inline void entry_made(unsigned& next, unsigned& width, unsigned& mask) {
    if (++next > mask) {
        if (width < 12) {
            ++width;
            mask = mask << 1 | 1;
        } else {
            next = LZW_MAX_CODES;  // full: entries go to the spare one until a clear code
        }
    }
}

inline unsigned info_length(uint32_t info) { return (info & 0xFFF) + 1; }
inline unsigned info_link(uint32_t info) { return (info >> 12) & 0xFFF; }

// Writes the string of code, whose last piece and info are given; up to seven bytes past its
// end are written over. With link2 kept, two pieces a step: each step then waits only for the
// next link's link rather than for each link in turn.
template <bool kPaired>
inline void write_string(const LzwTables& t, uint64_t last, uint32_t info, unsigned code, uint8_t* out) {
    unsigned at = info & 0xFF8;  // (length - 1) rounded down to a multiple of eight
    std::memcpy(out + at, &last, 8);
    if (kPaired) {
        while (at >= 16) {
            const unsigned k1 = info_link(info), k2 = t.link2[code];
            std::memcpy(out + at - 8, &t.tail[k1], 8);
            std::memcpy(out + at - 16, &t.tail[k2], 8);
            at -= 16;
            info = t.info[k2];
            code = k2;
        }
    }
    while (at) {
        unsigned k = info_link(info);
        info = t.info[k];
        at -= 8;
        std::memcpy(out + at, &t.tail[k], 8);
    }
}

// Makes entry n: the string of code (whose info and last piece are given) and one byte more.
template <bool kPaired>
inline void add_string(LzwTables& t, unsigned n, unsigned code, uint32_t info, uint64_t tail, uint8_t byte) {
    const uint32_t longer = info + 1;  // same link
    const unsigned used = longer & 7;  // bytes in the string's last piece, 0 when it is full
    if (used) {
        t.info[n] = longer;
        t.tail[n] = tail | uint64_t(byte) << (8 * used);
        if (kPaired) t.link2[n] = t.link2[code];
    } else {
        t.info[n] = (longer & 0xFFF) | code << 12;  // a full last piece starts a new one
        t.tail[n] = byte;
        if (kPaired) t.link2[n] = uint16_t(info_link(info));
    }
}

struct Span {
    const uint8_t* begin;
    const uint8_t* end;
};

// The next sub-block's bytes; begin is null when the data end (a zero length byte, the end
// of the data, or fewer bytes than the length byte says).
Span next_sub_block(GifSource* s, uint8_t* block) {
    int n = gif_source_byte(s);
    if (n <= 0) return {nullptr, nullptr};
    if (!s->file) {
        // Memory: read in place.
        if (s->size - s->position < size_t(n)) {
            s->position = s->size;
            return {nullptr, nullptr};
        }
        const uint8_t* p = s->data + s->position;
        s->position += size_t(n);
        return {p, p + n};
    }
    if (gif_source_read(s, block, size_t(n)) < size_t(n)) return {nullptr, nullptr};
    return {block, block + n};
}

// Roots below clear, no strings from clear on; only the entries that differ are touched.
void prepare_tables(LzwTables& t, unsigned clear) {
    unsigned from = t.ready_clear;
    if (from == 0) {
        for (unsigned i = clear; i < LZW_MAX_CODES; ++i) t.info[i] = NO_STRING;
    } else if (clear < from) {
        for (unsigned i = clear; i < from; ++i) t.info[i] = NO_STRING;
        from = clear;
    }
    for (unsigned i = from; i < clear; ++i) {
        t.tail[i] = i;
        t.info[i] = 0;
        t.link2[i] = 0;
    }
    t.ready_clear = clear;
}

// Codes are taken from a 64-bit buffer; a sub-block is read only when a code needs its bits.
struct BitReader {
    GifSource* s;
    uint8_t* block;
    uint64_t bits = 0;
    unsigned count = 0;
    const uint8_t* in;
    const uint8_t* in_end;
    // Eight bytes may be loaded from anywhere eight before this, past the sub-block's end: the
    // sub-block buffer has the room, and data in memory are read in place up to their end.
    const uint8_t* loadable_end;

    BitReader(GifSource* source, uint8_t* sub_block)
        : s(source), block(sub_block), in(sub_block), in_end(sub_block),
          loadable_end(source->file ? sub_block + sizeof(LzwTables::block) : source->data + source->size) {}

    inline bool read(unsigned& code, unsigned width, unsigned mask) {
        if (count < width) {
            if (in_end - in >= 8) {
                uint64_t wide;
                std::memcpy(&wide, in, 8);
                bits |= wide << count;
                in += (63 - count) >> 3;
                count |= 56;
            } else if (!refill_tail(width)) {
                return false;
            }
        }
        code = unsigned(bits) & mask;
        bits >>= width;
        count -= width;
        return true;
    }

    // Near a sub-block's end: its last bytes in one load, what lies past them masked off, then
    // byte by byte across into the next sub-block.
    bool refill_tail(unsigned width) {
        if (in < in_end && loadable_end - in >= 8) {
            uint64_t wide;
            std::memcpy(&wide, in, 8);
            const unsigned room = (63 - count) >> 3, left = unsigned(in_end - in);
            const unsigned take = left < room ? left : room;  // at most 7
            bits |= (wide & ((uint64_t(1) << (8 * take)) - 1)) << count;
            in += take;
            count += 8 * take;
        }
        while (count < width) {
            if (in == in_end) {
                Span next = next_sub_block(s, block);
                if (!next.begin) return false;
                in = next.begin;
                in_end = next.end;
            }
            bits |= uint64_t(*in++) << count;
            count += 8;
        }
        return true;
    }
};

template <bool kPaired>
int decode(GifSource* s, int code_size, LzwTables& t, LzwSink& sink) {
    const unsigned clear = 1u << code_size;
    const unsigned end = clear + 1;
    prepare_tables(t, clear);
    unsigned next = clear + 2;

    uint8_t* out = sink.window;
    uint8_t* flush_at = sink.window + sink.limit;
    // Every way out takes back the strings this decode made (entries clear + 2 .. next).
    auto leave = [&](int result) {
        for (unsigned i = clear + 2; i < next && i < LZW_MAX_CODES; ++i) t.info[i] = NO_STRING;
        return result;
    };
    auto finish = [&](int result) {
        sink.pending = size_t(out - sink.window);
        return leave(result);
    };
    auto flush = [&]() {
        out = sink.flush(&sink, out);
        flush_at = sink.window + sink.limit;
        return out != nullptr;
    };

    BitReader reader(s, t.block);
    unsigned code_width = 0, mask = 0;
    auto read_code = [&](unsigned& code) { return reader.read(code, code_width, mask); };

    for (;;) {  // from the start and after every clear code
        next = clear + 2;
        code_width = unsigned(code_size) + 1;
        mask = (1u << code_width) - 1;

        // The first code has no string to extend: a root byte, or clear again.
        unsigned code;
        do {
            if (!read_code(code)) return finish(GIF_DATA_ENDED);
        } while (code == clear);
        if (code == end) return finish(GIF_SUCCESS);
        if (code >= next) return finish(code == next ? GIF_NO_PREVIOUS : GIF_BAD_CODE);
        *out++ = uint8_t(code);
        if (out >= flush_at && !flush()) return leave(sink.stop_result);
        // The previous code's string is read back from the table when the next one extends
        // it: fewer values for the loop to carry.
        unsigned previous = code;

        for (;;) {
            if (!read_code(code)) return finish(GIF_DATA_ENDED);
            const uint32_t info = t.info[code];
            if (__builtin_expect(!(info & NO_STRING), 1)) {
                const uint64_t tail = t.tail[code];
                write_string<kPaired>(t, tail, info, code, out);
                // A string of one piece starts with its tail's low byte: no load of what was just stored.
                const uint8_t first = (info & 0xFF8) ? out[0] : uint8_t(tail);
                add_string<kPaired>(t, next, previous, t.info[previous], t.tail[previous], first);
            } else if (code == next) {
                // Not yet in the table: the previous string and its own first byte.
                const uint32_t previous_info = t.info[previous];
                write_string<kPaired>(t, t.tail[previous], previous_info, previous, out);
                out[info_length(previous_info)] = out[0];
                add_string<kPaired>(t, next, previous, previous_info, t.tail[previous], out[0]);
            } else if (code == end) {
                return finish(GIF_SUCCESS);
            } else if (code == clear) {
                for (unsigned i = clear + 2; i < next; ++i) t.info[i] = NO_STRING;
                break;
            } else {
                return finish(GIF_BAD_CODE);
            }
            entry_made(next, code_width, mask);
            previous = code;
            out += info_length(t.info[code]);
            if (__builtin_expect(out >= flush_at, 0) && !flush()) return leave(sink.stop_result);
        }
    }
}

// --- In place ----------------------------------------------------------------------------
//
// Every byte stays where it was written, so a code's string is copied whole from where it was
// first written: the entry a code makes is the string written just before it and the code's
// own first byte, which lie side by side in the output. The roots sit just before the window.

struct RootBytes {
    uint8_t bytes[LZW_ROOTS_BEFORE];
    constexpr RootBytes() : bytes() {
        for (int i = 0; i < LZW_ROOTS_BEFORE; ++i) bytes[i] = uint8_t(i);
    }
};
constexpr RootBytes kRoots;

inline void copy16(uint8_t* to, const uint8_t* from) {
    uint8_t chunk[16];
    std::memcpy(chunk, from, 16);
    std::memcpy(to, chunk, 16);
}

// Copies a string from an earlier place sixteen bytes at a time, up to fifteen past its end
// written over. It ends where this copy begins or before, so a chunk may run into bytes this
// copy wrote only past the string's length.
inline void copy_string(uint8_t* to, const uint8_t* from, unsigned length) {
    copy16(to, from);
    if (__builtin_expect(length > 16, 0))
        for (unsigned at = 16; at < length; at += 16) copy16(to + at, from + at);
}

// A code not yet in the table: the previous string (at from) and its own first byte. A short
// one is made in a register and stored once, so the next string, which often starts where
// this one does, loads what one store wrote (a load from two stores must wait for both).
inline void copy_next_entry(uint8_t* to, const uint8_t* from, unsigned previous_length) {
#if defined(__SSE2__)
    if (previous_length < 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i first = _mm_set1_epi8(char(_mm_cvtsi128_si32(x)));
        const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i at = _mm_cmpeq_epi8(index, _mm_set1_epi8(char(previous_length)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_andnot_si128(at, x), _mm_and_si128(at, first)));
        return;
    }
#endif
    copy_string(to, from, previous_length);
    to[previous_length] = to[0];
}

// Roots of length 1 at their own offset, no string from clear on; only entries that differ
// are touched, as in prepare_tables.
void prepare_in_place(LzwTables& t, unsigned clear) {
    unsigned from = t.ready_in_place;
    if (from == 0) {
        for (unsigned i = clear; i <= LZW_MAX_CODES; ++i) t.length[i] = 0;
    } else if (clear < from) {
        for (unsigned i = clear; i < from; ++i) t.length[i] = 0;
        from = clear;
    }
    for (unsigned i = from; i < clear; ++i) {
        t.start[i] = i;
        t.length[i] = 1;
    }
    t.ready_in_place = clear;
}

// One in-place decode's state between the copying run and the counting one.
struct InPlace {
    unsigned clear, next, width, mask;
    bool restart;          // at the first code after a clear (or the start)
    size_t at;             // where the next string goes, from LZW_ROOTS_BEFORE before the window
    size_t previous_at;    // where the last string went
    unsigned previous_length;
};

enum { GO_ON = -1, COUNT_ON = -2 };  // flush: write on; run<true>: the bytes kept are full, count on

// With kCopy the strings are written until the bytes kept are full (COUNT_ON); without it
// they are only counted, to the end of the data.
template <bool kCopy>
int run(InPlace& d, BitReader& reader, LzwTables& t, LzwSink& sink, uint8_t* base) {
    const unsigned clear = d.clear, end = clear + 1;
    unsigned next = d.next, width = d.width, mask = d.mask;
    size_t at = d.at, previous_at = d.previous_at;
    unsigned previous_length = d.previous_length;
    bool restart = d.restart;
    const size_t kept_end = LZW_ROOTS_BEFORE + sink.in_place;
    size_t flush_at = 0;
    auto limit = [&]() {
        const size_t limit = sink.limit < sink.in_place ? sink.limit : sink.in_place;
        flush_at = kCopy ? LZW_ROOTS_BEFORE + limit : ~size_t(0);
    };
    limit();
    // What the caller reads back: all of it only to count on.
    auto save = [&](int result) {
        d.next = next;
        d.at = at;
        if (result == COUNT_ON) d = InPlace{clear, next, width, mask, restart, at, previous_at, previous_length};
        return result;
    };
    // Past flush_at: the sink's turn; past the bytes kept, counting from here on.
    auto flush = [&]() {
        uint8_t* out = sink.flush(&sink, base + (at < kept_end ? at : kept_end));
        if (!out) return sink.stop_result;
        if (at >= kept_end) return int(COUNT_ON);
        limit();
        return int(GO_ON);
    };

    for (;;) {
        unsigned code;
        if (restart) {  // the first code has no string to extend: a root, or clear again
            next = clear + 2;
            width = unsigned(__builtin_ctz(clear)) + 1;
            mask = (1u << width) - 1;
            do {
                if (!reader.read(code, width, mask)) return save(GIF_DATA_ENDED);
            } while (code == clear);
            if (code == end) return save(GIF_SUCCESS);
            if (code >= next) return save(code == next ? GIF_NO_PREVIOUS : GIF_BAD_CODE);
            restart = false;
            if (kCopy) base[at] = uint8_t(code);
            previous_at = at;
            previous_length = 1;
            ++at;
            if (kCopy && at >= flush_at) {
                const int r = flush();
                if (r != GO_ON) return save(r);
            }
        }
        for (;;) {
            if (!reader.read(code, width, mask)) return save(GIF_DATA_ENDED);
            unsigned length = t.length[code];
            if (__builtin_expect(length != 0, 1)) {
                if (kCopy) copy_string(base + at, base + t.start[code], length);
            } else if (code == next) {
                // Not yet in the table: the previous string and its own first byte.
                length = previous_length + 1;
                if (kCopy) copy_next_entry(base + at, base + previous_at, previous_length);
            } else if (code == end) {
                return save(GIF_SUCCESS);
            } else if (code == clear) {
                for (unsigned i = clear + 2; i < next; ++i) t.length[i] = 0;
                restart = true;
                break;
            } else {
                return save(GIF_BAD_CODE);
            }
            t.start[next] = uint32_t(previous_at);
            t.length[next] = uint16_t(previous_length + 1);
            entry_made(next, width, mask);
            previous_at = at;
            previous_length = length;
            at += length;
            if (kCopy && __builtin_expect(at >= flush_at, 0)) {
                const int r = flush();
                if (r != GO_ON) return save(r);
            }
        }
    }
}

int decode_in_place(GifSource* s, int code_size, LzwTables& t, LzwSink& sink) {
    const unsigned clear = 1u << code_size;
    prepare_in_place(t, clear);
    uint8_t* const base = sink.window - LZW_ROOTS_BEFORE;
    if (!sink.roots_ready) std::memcpy(base, kRoots.bytes, LZW_ROOTS_BEFORE);
    BitReader reader(s, t.block);
    InPlace d{clear, clear + 2, 0, 0, true, LZW_ROOTS_BEFORE, 0, 0};
    int result = run<true>(d, reader, t, sink, base);
    if (result == COUNT_ON) result = run<false>(d, reader, t, sink, base);
    // Every way out takes back the strings this decode made, and the spare entry.
    for (unsigned i = clear + 2; i < d.next && i <= LZW_MAX_CODES; ++i) t.length[i] = 0;
    t.length[LZW_MAX_CODES] = 0;
    sink.pending = d.at - LZW_ROOTS_BEFORE;
    return result;
}

// The buffer sink's state.
struct BufferTarget {
    uint8_t* dest;
    size_t capacity;
    size_t done;  // bytes decoded so far, dropped ones included
    LzwProgress* progress;
};

void copy_out(BufferTarget& b, const uint8_t* bytes, size_t count) {
    if (b.done < b.capacity) {
        size_t room = b.capacity - b.done;
        std::memcpy(b.dest + b.done, bytes, count < room ? count : room);
    }
    b.done += count;
}

uint8_t* flush_to_buffer(LzwSink* sink, uint8_t* out) {
    BufferTarget& b = *static_cast<BufferTarget*>(sink->target);
    copy_out(b, sink->window, size_t(out - sink->window));
    if (b.progress) lzw_progress_check(b.progress, b.done, b.capacity);
    return sink->window;
}

}  // namespace

int lzw_decode(GifSource* source, int code_size, LzwTables* tables, LzwSink* sink) {
    sink->pending = 0;
    if (code_size < 2 || code_size > 8) return GIF_BAD_CODE_SIZE;
    if (sink->in_place > LZW_IN_PLACE_MAX) return GIF_NO_MEMORY;  // offsets past 32 bits
    if (sink->in_place) return decode_in_place(source, code_size, *tables, *sink);
    return sink->long_strings ? decode<true>(source, code_size, *tables, *sink)
                              : decode<false>(source, code_size, *tables, *sink);
}

void lzw_progress_check(LzwProgress* progress, uint64_t done, uint64_t total) {
    int percent = total ? int(done >= total ? 100 : done * 100 / total) : 100;
    if (percent < progress->last + 2) return;
    progress->last = percent;
    if (progress->report) progress->report(progress->context, percent);
}

int lzw_decode_to_buffer(GifSource* source, int code_size, LzwTables* tables, uint8_t* dest, size_t capacity,
                         size_t* written, LzwProgress* progress) {
    uint8_t window[2048 + LZW_SLACK];
    BufferTarget target{dest, capacity, 0, progress};
    LzwSink sink;
    sink.window = window;
    sink.limit = 2048;
    sink.flush = flush_to_buffer;
    sink.target = &target;
    int result = lzw_decode(source, code_size, tables, &sink);
    copy_out(target, window, sink.pending);
    if (progress && result == GIF_SUCCESS) lzw_progress_check(progress, target.done, capacity);
    if (written) *written = target.done;
    return result;
}
