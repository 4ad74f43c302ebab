// The pattern strip's sequences and lengths, on a source row whose pixel k is k.
#include <gtest/gtest.h>

#include <vector>

#include "engine/pattern_strip.h"
#include "engine/stereogram_render.h"

namespace {

// Checks the strip of pixels that a rendered row is drawn from, by driving it directly and then
// once through the renderer. Since each source pixel equals its position, the numbers handed out
// tell which entries were dropped or put in. next() moves the cursor on before it reads, remove()
// shortens the strip at the cursor and insert() lengthens it there with earlier source pixels. The
// fixture resets the strip before each test, and tests that need a second start call reset()
// again.
struct StripFixture : ::testing::Test {
    uint8_t source[STRIP_SOURCE_WIDTH];
    PatternStrip strip;
    void SetUp() override {
        for (int k = 0; k < STRIP_SOURCE_WIDTH; ++k) source[k] = static_cast<uint8_t>(k);
        strip.reset(source);
    }
    std::vector<int> take(int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) out.push_back(strip.next());
        return out;
    }
};

TEST_F(StripFixture, ResetHandsOutTheSourceFromPositionOne) {
    EXPECT_EQ(strip.length, 120);
    EXPECT_EQ(strip.cursor, 0u);
    std::vector<int> got = take(121);
    for (int i = 0; i < 119; ++i) EXPECT_EQ(got[i], i + 1);
    EXPECT_EQ(got[119], 0);
    EXPECT_EQ(got[120], 1);
}

// The entry under the cursor goes, and the cursor then rests on the one after it. After 1, 2, 3,
// removing one entry drops 3 and leaves the cursor on 4, so 5 comes next.
TEST_F(StripFixture, RemoveStepsForward) {
    struct Case { int n; int count; std::vector<int> expect; int length; };
    const Case cases[] = {{1, 3, {5, 6, 7}, 119}, {2, 1, {6}, 118}};
    for (const Case& c : cases) {
        strip.reset(source);
        EXPECT_EQ(take(3), (std::vector<int>{1, 2, 3}));
        strip.remove(c.n);
        EXPECT_EQ(take(c.count), c.expect) << "remove " << c.n;
        EXPECT_EQ(strip.length, c.length);
    }
}

// With the cursor on 3, positions 2 and 1 are put in before it and the cursor rests on 1, so 2 and
// 3 are handed out again.
TEST_F(StripFixture, InsertStepsBack) {
    EXPECT_EQ(take(3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(strip.insert(source, 2), 0);
    EXPECT_EQ(take(4), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(strip.length, 122);
}

TEST_F(StripFixture, InsertAtEntryZeroWrapsToTheSourceEnd) {
    EXPECT_EQ(strip.insert(source, 1), 0);
    EXPECT_EQ(strip.pixels[0], 119);
    EXPECT_EQ(strip.sources[0], 119);
    EXPECT_EQ(take(3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(strip.length, 121);

    strip.reset(source);
    strip.insert(source, 3);
    EXPECT_EQ(take(5), (std::vector<int>{118, 119, 0, 1, 2}));
    EXPECT_EQ(strip.length, 123);
}

TEST_F(StripFixture, RemoveOnTheLastEntryWrapsTheCursor) {
    std::vector<int> got = take(119);
    EXPECT_EQ(got.back(), 119);
    strip.remove(1);
    EXPECT_EQ(strip.cursor, 0u);
    EXPECT_EQ(strip.length, 119);
    EXPECT_EQ(take(3), (std::vector<int>{1, 2, 3}));
}

TEST_F(StripFixture, LimitsStopSilently) {
    EXPECT_EQ(strip.insert(source, 119), 0);
    EXPECT_EQ(strip.length, 239);
    // The result is how many pixels found no room: one fits up to 240 and four are left over.
    EXPECT_EQ(strip.insert(source, 5), 4);
    EXPECT_EQ(strip.length, 240);
    EXPECT_EQ(strip.insert(source, 1), 1);

    strip.reset(source);
    strip.remove(200);
    EXPECT_EQ(strip.length, 0);
    // An empty strip hands out 0 rather than reading an entry.
    EXPECT_EQ(strip.next(), 0);
    EXPECT_EQ(strip.next(), 0);
}

TEST_F(StripFixture, EveryEntryKeepsItsSourcePixel) {
    // Random driving within the renderer's range keeps pixels[k] == source[sources[k]].
    uint32_t seed = 12345;
    auto random = [&seed](int n) { seed = seed * 1103515245u + 12345u; return static_cast<int>((seed >> 16) % n); };
    uint8_t shuffled[STRIP_SOURCE_WIDTH];
    for (int k = 0; k < STRIP_SOURCE_WIDTH; ++k) shuffled[k] = static_cast<uint8_t>(random(256));
    strip.reset(shuffled);
    int level = 0;
    for (int step = 0; step < 5000; ++step) {
        // Levels run from 0 to 64, so the strip stays between 56 and 120 entries and neither limit
        // is met.
        const int to = random(65);
        if (to > level) strip.remove(to - level);
        if (to < level) strip.insert(shuffled, level - to);
        level = to;
        ASSERT_EQ(strip.length, 120 - level);
        strip.next();
        for (int k = 0; k < strip.length; ++k) ASSERT_EQ(strip.pixels[k], shuffled[strip.sources[k]]);
    }
}

TEST_F(StripFixture, DrivenRowSkipsOnePositionAtTheRise) {
    uint8_t levels[640] = {};
    for (int x = 10; x < 310; ++x) levels[x] = 1;
    uint8_t out[640];
    render_levels_row(levels, source, out);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(out[x], x + 1);
    EXPECT_EQ(out[10], 12);
    // The rise dropped 10, not 11: the cursor was only moved past 11, which therefore turns up in
    // the next repeat.
    const int expect[] = {7, 8, 9, 11, 12, 13, 14, 15, 16, 17};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[125 + i], expect[i]) << "column " << 125 + i;
    for (int x = 11 + 119; x < 310; ++x) EXPECT_EQ(out[x], out[x - 119]) << "column " << x;
}

}  // namespace
