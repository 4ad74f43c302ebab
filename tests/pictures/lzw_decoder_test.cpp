// The shared LZW decoder through its buffer sink, as the installer unpacks a packed file.
#include <gtest/gtest.h>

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

}  // namespace
