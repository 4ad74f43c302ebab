// The shared LZW decoder through its buffer sink, as the installer unpacks a packed file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gif_fixtures.h"
#include "pictures/gif_reader.h"
#include "pictures/lzw_decoder.h"

namespace {

LzwTables g_tables;

struct Unpacked {
    int result;
    size_t written;
    Bytes out;
    std::vector<int> percents;
};

Unpacked unpack(const Bytes& data, int code_size, size_t capacity) {
    Unpacked u{};
    u.out.assign(capacity + 8, 0xEE);  // bytes past capacity must stay untouched
    LzwProgress progress;
    progress.context = &u.percents;
    progress.report = [](void* context, int percent) { static_cast<std::vector<int>*>(context)->push_back(percent); };
    GifSource s = gif_memory_source(data.data(), data.size());
    u.result = lzw_decode_to_buffer(&s, code_size, &g_tables, u.out.data(), capacity, &u.written, &progress);
    return u;
}

TEST(LzwDecoder, BufferSinkGivesEveryByteWithRisingProgress) {
    Bytes bytes = pattern_pixels(300, 100, 256, 7);
    Unpacked u = unpack(sub_blocks(lzw_encode(bytes, 8)), 8, bytes.size());
    ASSERT_EQ(u.result, GIF_SUCCESS);
    EXPECT_EQ(u.written, bytes.size());
    EXPECT_EQ(Bytes(u.out.begin(), u.out.begin() + long(bytes.size())), bytes);
    ASSERT_GE(u.percents.size(), 5u);
    for (size_t i = 1; i < u.percents.size(); ++i) EXPECT_GE(u.percents[i], u.percents[i - 1] + 2);
    EXPECT_EQ(u.percents.back(), 100);
}

TEST(LzwDecoder, OutputPastTheBufferIsCountedButNeverWritten) {
    Bytes bytes = pattern_pixels(100, 50, 16, 3);
    Unpacked u = unpack(sub_blocks(lzw_encode(bytes, 4)), 4, 1000);
    EXPECT_EQ(u.result, GIF_SUCCESS);
    EXPECT_EQ(u.written, bytes.size());
    EXPECT_EQ(Bytes(u.out.begin(), u.out.begin() + 1000), Bytes(bytes.begin(), bytes.begin() + 1000));
    for (size_t i = 1000; i < u.out.size(); ++i) ASSERT_EQ(u.out[i], 0xEE);
}

TEST(LzwDecoder, CutDataAndBadCodeSizesGiveTheReaderCodes) {
    Bytes bytes = pattern_pixels(64, 64, 256, 9);
    Bytes data = sub_blocks(lzw_encode(bytes, 8));
    EXPECT_EQ(unpack(Bytes(data.begin(), data.begin() + long(data.size() / 2)), 8, bytes.size()).result,
              GIF_DATA_ENDED);
    for (int code_size : {0, 1, 9, 12, 255}) EXPECT_EQ(unpack(data, code_size, bytes.size()).result, GIF_BAD_CODE_SIZE);
}

// In place, every string is copied from where it was first written; the same data through
// the buffer sink, which walks each string's pieces, give what it must. kept: the bytes an
// in-place decode keeps; past them it only counts.
struct InPlaceRun {
    int result;
    size_t pending;
    Bytes out;  // the bytes kept
    int flushes = 0;
    bool untouched = true;  // nothing written past the kept bytes and their slack, nor before the roots
};

InPlaceRun decode_in_place(const Bytes& data, int code_size, size_t kept, size_t round) {
    static LzwTables tables;  // apart from the buffer sink's, as each caller keeps its own
    Bytes buffer(LZW_ROOTS_BEFORE + kept + LZW_SLACK + 64, 0xEE);
    uint8_t* window = buffer.data() + 32 + LZW_ROOTS_BEFORE;
    InPlaceRun r{};
    LzwSink sink;
    sink.window = window;
    sink.limit = round;
    sink.in_place = kept;
    sink.target = &r;
    sink.flush = [](LzwSink* s, uint8_t* out) {
        InPlaceRun& run = *static_cast<InPlaceRun*>(s->target);
        ++run.flushes;
        s->limit += s->limit ? s->limit / (size_t(run.flushes) + 1) + 1 : 1;  // uneven rounds
        return out;
    };
    GifSource source = gif_memory_source(data.data(), data.size());
    r.result = lzw_decode(&source, code_size, &tables, &sink);
    r.pending = sink.pending;
    r.out.assign(window, window + kept);
    for (size_t i = 0; i < 32; ++i) r.untouched = r.untouched && buffer[i] == 0xEE;
    for (size_t i = 32 + LZW_ROOTS_BEFORE + kept + LZW_SLACK; i < buffer.size(); ++i)
        r.untouched = r.untouched && buffer[i] == 0xEE;
    return r;
}

TEST(LzwDecoder, InPlaceGivesWhatTheBufferSinkGives) {
    struct Case {
        const char* name;
        Bytes pixels;
        int code_size;
        bool clear_when_full;
    };
    std::vector<Case> cases;
    cases.push_back({"runs and noise", pattern_pixels(300, 200, 256, 7), 8, true});
    cases.push_back({"full table, no clear", pattern_pixels(300, 200, 256, 8), 8, false});
    cases.push_back({"four colours", pattern_pixels(90, 70, 4, 9), 2, true});
    // One colour: every other code names the entry not yet made, and strings grow to thousands.
    cases.push_back({"one colour", Bytes(200000, 5), 8, false});
    Bytes period(5000);
    for (size_t i = 0; i < period.size(); ++i) period[i] = uint8_t(i % 17);
    cases.push_back({"a short period", period, 5, true});
    for (const Case& c : cases) {
        const Bytes data = sub_blocks(lzw_encode(c.pixels, c.code_size, c.clear_when_full));
        for (size_t kept : {c.pixels.size(), c.pixels.size() / 3, size_t(1)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << kept << " kept");
            InPlaceRun r = decode_in_place(data, c.code_size, kept, 1000);
            EXPECT_EQ(r.result, GIF_SUCCESS);
            EXPECT_EQ(r.pending, c.pixels.size());  // counted to the end code past the kept bytes
            EXPECT_EQ(r.out, Bytes(c.pixels.begin(), c.pixels.begin() + long(kept)));
            EXPECT_TRUE(r.untouched);
            EXPECT_GT(r.flushes, 0);
        }
    }
}

TEST(LzwDecoder, InPlaceGivesTheBufferSinksResultCodes) {
    const Bytes pixels = pattern_pixels(64, 64, 256, 4);
    const Bytes codes = lzw_encode(pixels, 8);
    auto written = [](std::initializer_list<std::pair<unsigned, int>> list) {
        CodeWriter w;
        for (auto& [code, width] : list) w.put(code, width);
        return sub_blocks(w.finish());
    };
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"cut short", sub_blocks(Bytes(codes.begin(), codes.begin() + long(codes.size() / 2)))},
        {"a code past the next entry", written({{256, 9}, {5, 9}, {300, 9}})},
        {"no previous", written({{256, 9}, {258, 9}})},
        {"no previous after a clear", written({{256, 9}, {7, 9}, {256, 9}, {258, 9}})},
        {"end code first", written({{256, 9}, {257, 9}})},
        {"clears only, then data end", written({{256, 9}, {256, 9}})},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        Unpacked buffer = unpack(data, 8, pixels.size());
        InPlaceRun r = decode_in_place(data, 8, pixels.size(), 64);
        EXPECT_EQ(r.result, buffer.result);
        EXPECT_EQ(r.pending, buffer.written);
        EXPECT_EQ(Bytes(r.out.begin(), r.out.begin() + long(r.pending)),
                  Bytes(buffer.out.begin(), buffer.out.begin() + long(buffer.written)));
    }
    // More bytes than 32-bit offsets reach are refused before anything is written.
    LzwTables tables;
    uint8_t window[16] = {};
    LzwSink sink;
    sink.window = window;
    sink.in_place = size_t(LZW_IN_PLACE_MAX) + 1;
    GifSource source = gif_memory_source(codes.data(), codes.size());
    EXPECT_EQ(lzw_decode(&source, 8, &tables, &sink), GIF_NO_MEMORY);
    EXPECT_EQ(source.position, 0u);
}

}  // namespace

