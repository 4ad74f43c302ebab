// The installer's 16-colour conversion and its ".pal" reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "display/screen.h"
#include "installer/dither_to_palette.h"
#include "installer/pal_file.h"

namespace {

// Checks the 16-colour dithering on rasters small enough to work out by hand, and the reader that
// takes 16 colours from a ".pal" file. Palettes are built from short colour lists, with the
// remaining entries black. The ditherer replaces source indexes with target indexes in the same
// buffer, so the tests compare that buffer afterwards.
Palette palette_of(std::initializer_list<std::array<int, 3>> colours) {
    Palette p{};
    int i = 0;
    for (auto& c : colours) {
        p.rgb[i][0] = c[0], p.rgb[i][1] = c[1], p.rgb[i][2] = c[2];
        ++i;
    }
    return p;
}

// The progress callback is a plain function with no context argument, so its calls are gathered in
// this global, which a test must clear before it runs.
std::vector<int> g_progress;
void record(int percent) { g_progress.push_back(percent); }

}  // namespace

TEST(DitherToPalette, ExactColoursMapWithoutError) {
    Palette targets = palette_of({{0, 0, 0}, {255, 255, 255}, {200, 30, 30}});
    for (int i = 3; i < 16; ++i) targets.rgb[i][0] = targets.rgb[i][1] = targets.rgb[i][2] = 0;
    Palette source = palette_of({{200, 30, 30}, {255, 255, 255}, {0, 0, 0}});
    std::vector<uint8_t> raster = {0, 1, 2, 0, 2, 1, 1, 0, 2};
    ASSERT_EQ(dither_to_palette(raster.data(), 3, 3, source, targets, nullptr), 1);
    // Red moves from source index 0 to target 2, white stays at 1 and black goes from 2 to 0. With
    // exact matches there is no error to spread.
    EXPECT_EQ(raster, (std::vector<uint8_t>{2, 1, 0, 2, 0, 1, 1, 2, 0}));
}

TEST(DitherToPalette, EqualDistancesChooseTheLowerIndex) {
    Palette targets{};  // all black except two greys the same distance from 100
    targets.rgb[5][0] = targets.rgb[5][1] = targets.rgb[5][2] = 90;
    targets.rgb[9][0] = targets.rgb[9][1] = targets.rgb[9][2] = 110;
    Palette source = palette_of({{100, 100, 100}});
    uint8_t pixel = 0;
    ASSERT_EQ(dither_to_palette(&pixel, 1, 1, source, targets, nullptr), 1);
    EXPECT_EQ(pixel, 5);
}

// Grey 100 onto black and white: 7/16 of the error goes right, 3/16, 5/16 and 1/16 to the
// row below; divisions truncate toward zero.
TEST(DitherToPalette, ErrorsSpreadRightAndDown) {
    Palette targets{};
    targets.rgb[1][0] = targets.rgb[1][1] = targets.rgb[1][2] = 255;
    // White repeats in entries 2 to 15, yet the result holds 1, because equal distances go to the
    // lower index.
    for (int i = 2; i < 16; ++i) targets.rgb[i][0] = targets.rgb[i][1] = targets.rgb[i][2] = 255;
    Palette source = palette_of({{100, 100, 100}});
    std::vector<uint8_t> raster(2 * 2, 0);
    ASSERT_EQ(dither_to_palette(raster.data(), 2, 2, source, targets, nullptr), 1);
    // (0,0): 100 -> black, e = 100: right +43, below +31 at x 0, +6 at x 1.
    // (1,0): 143 -> white (255), e = -112: below-left -21, below -35.
    // (0,1): 100 + 31 - 21 = 110 -> black, e = 110: right +48.
    // (1,1): 100 + 6 - 35 + 48 = 119 -> black.
    EXPECT_EQ(raster, (std::vector<uint8_t>{0, 1, 0, 0}));
}

// The rule written out again, plainly, for comparing on pictures large enough that every weight,
// every edge and the truncation toward zero leave their mark.
std::vector<uint8_t> reference_dither(std::vector<uint8_t> raster, int width, int height, const Palette& source,
                                      const Palette& targets) {
    std::vector<int> here(3 * 640, 0), below(3 * 640, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t& px = raster[size_t(y) * size_t(width) + size_t(x)];
            int v[3];
            for (int c = 0; c < 3; ++c) {
                v[c] = std::min(255, std::max(0, source.rgb[px][c] + here[size_t(3 * x + c)]));
                here[size_t(3 * x + c)] = 0;
            }
            int best = 0;
            long best_sum = -1;
            for (int t = 0; t < 16; ++t) {
                long sum = 0;
                for (int c = 0; c < 3; ++c) sum += long(v[c] - targets.rgb[t][c]) * (v[c] - targets.rgb[t][c]);
                if (best_sum < 0 || sum < best_sum) best = t, best_sum = sum;
            }
            px = uint8_t(best);
            for (int c = 0; c < 3; ++c) {
                const int e = v[c] - targets.rgb[best][c];
                if (x < 639) here[size_t(3 * (x + 1) + c)] += 7 * e / 16;
                if (x > 0) below[size_t(3 * (x - 1) + c)] += 3 * e / 16;
                below[size_t(3 * x + c)] += 5 * e / 16;
                if (x < 639) below[size_t(3 * (x + 1) + c)] += e / 16;
            }
        }
        std::swap(here, below);
    }
    return raster;
}

// Noisy pictures of every shape the rows can take, on one thread and on several (the rows run as
// a wavefront, each a stretch behind the one above), onto noisy targets and onto targets with
// repeated colours where ties are common.
TEST(DitherToPalette, NoisyPicturesAsTheRuleGivesThemOnAnyThreads) {
    uint32_t state = 12345;
    auto next = [&] { return (state = state * 1103515245u + 12345u) >> 16 & 255; };
    Palette source{}, noisy{}, repeated{};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) source.rgb[i][c] = int(next());
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) {
            noisy.rgb[i][c] = int(next());
            repeated.rgb[i][c] = (i % 4) * 80 + (c == 1 ? 8 * (i / 8) : 0);  // pairs of equal colours
        }
    const std::pair<int, int> sizes[] = {{37, 23}, {640, 4}, {1, 1}, {1, 70}, {640, 1}, {3, 2}, {333, 129}, {640, 67}};
    for (const Palette* targets : {&noisy, &repeated})
        for (auto [width, height] : sizes) {
            std::vector<uint8_t> raster(size_t(width) * size_t(height));
            for (uint8_t& v : raster) v = uint8_t(next());
            const std::vector<uint8_t> want = reference_dither(raster, width, height, source, *targets);
            for (int threads : {1, 2, 3, 8, 0}) {
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " on " + std::to_string(threads));
                std::vector<uint8_t> got = raster;
                ASSERT_EQ(dither_to_palette_on(got.data(), width, height, source, *targets, nullptr, threads), 1);
                EXPECT_EQ(got, want);
            }
        }
}

// The rows said to be done are done: a thread reading them as they come sees the final bytes.
TEST(DitherToPalette, RowsSaidDoneAreFinal) {
    uint32_t state = 99;
    auto next = [&] { return (state = state * 1103515245u + 12345u) >> 16 & 255; };
    Palette source{}, targets{};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) source.rgb[i][c] = int(next());
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) targets.rgb[i][c] = int(next());
    const int width = 640, height = 300;
    std::vector<uint8_t> raster(size_t(width) * height);
    for (uint8_t& v : raster) v = uint8_t(next());
    const std::vector<uint8_t> want = reference_dither(raster, width, height, source, targets);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::vector<uint8_t> got = raster;
        std::atomic<int> rows_done{0};
        int wrong_rows = 0, last_seen = 0;
        std::thread reader([&] {
            for (int checked = 0; checked < height;) {
                const int done = rows_done.load(std::memory_order_acquire);
                if (done < last_seen) ++wrong_rows;  // never goes back
                last_seen = done;
                for (; checked < done; ++checked)
                    if (!std::equal(want.begin() + long(checked) * width, want.begin() + long(checked + 1) * width,
                                    got.begin() + long(checked) * width))
                        ++wrong_rows;
                std::this_thread::yield();
            }
        });
        ASSERT_EQ(dither_to_palette_on(got.data(), width, height, source, targets, nullptr, threads, &rows_done), 1);
        reader.join();
        EXPECT_EQ(rows_done.load(), height);
        EXPECT_EQ(wrong_rows, 0);
    }
}

TEST(DitherToPalette, ProgressEveryTenthRowAndTheLast) {
    Palette targets{}, source{};
    std::vector<uint8_t> raster(4 * 25, 0);
    g_progress.clear();
    ASSERT_EQ(dither_to_palette(raster.data(), 4, 25, source, targets, record), 1);
    // Rows 0, 10, 20 and the last, 24, report row * 100 / 25, so the final value is 96 and not
    // 100.
    EXPECT_EQ(g_progress, (std::vector<int>{0, 40, 80, 96}));
}

std::vector<std::thread::id> g_progress_threads;
void record_thread(int percent) {
    g_progress.push_back(percent);
    g_progress_threads.push_back(std::this_thread::get_id());
}

// On several threads the progress is the same, in order, and given from the calling thread.
TEST(DitherToPalette, ProgressOnThreadsIsTheOneThreadsFromTheCaller) {
    Palette targets{}, source{};
    for (int i = 0; i < 256; ++i) source.rgb[i][0] = source.rgb[i][1] = i;
    for (int i = 0; i < 16; ++i) targets.rgb[i][0] = targets.rgb[i][2] = i * 17;
    std::vector<uint8_t> raster(640 * 480);
    for (size_t i = 0; i < raster.size(); ++i) raster[i] = uint8_t(i * 7 / 5);
    std::vector<int> once;
    for (int threads : {1, 4, 0}) {
        SCOPED_TRACE(threads);
        g_progress.clear();
        g_progress_threads.clear();
        std::vector<uint8_t> work = raster;
        ASSERT_EQ(dither_to_palette_on(work.data(), 640, 480, source, targets, record_thread, threads), 1);
        if (threads == 1) once = g_progress;
        EXPECT_EQ(g_progress, once);
        EXPECT_EQ(g_progress.size(), 49u);
        EXPECT_EQ(std::count(g_progress_threads.begin(), g_progress_threads.end(), std::this_thread::get_id()),
                  long(g_progress_threads.size()));
    }
}

// A picture narrower than two of the wavefront's stretches has no rows to overlap: on threads
// each row would wait for the one above (a fuzzed 8 x 35228 picture took half a minute).
TEST(DitherToPalette, NarrowOrSmallPicturesChooseOneThread) {
    for (auto [width, height] : {std::pair<int, int>{8, 35228}, {100, 4000}, {1, 65536}, {255, 255}})
        EXPECT_EQ(dither_threads_for(width, height), 1) << width << "x" << height;
    EXPECT_LE(dither_threads_for(640, 480), 10);
    EXPECT_LE(dither_threads_for(128, 4000), 2);
}

TEST(DitherToPalette, RefusesSizesTheErrorRowsCannotHold) {
    Palette p{};
    std::vector<uint8_t> raster(641, 7);
    EXPECT_EQ(dither_to_palette(raster.data(), 641, 1, p, p, nullptr), 0);
    EXPECT_EQ(dither_to_palette(raster.data(), 0, 1, p, p, nullptr), 0);
    EXPECT_EQ(dither_to_palette(raster.data(), 640, 0, p, p, nullptr), 0);
    // A refused call must leave the raster as it was; 640 is the widest accepted row.
    EXPECT_EQ(raster[0], 7);
    EXPECT_EQ(dither_to_palette(raster.data(), 640, 1, p, p, nullptr), 1);
}

TEST(PalFile, EntriesAreBlueGreenRedAfterTheHeader) {
    std::vector<uint8_t> bytes(PAL_FILE_BYTES, 0);
    // Entry 0 starts at byte 54. The 99 is its fourth byte, which must not show up in a colour;
    // entry 15's blue is at 54 + 15 * 4 = 114.
    bytes[54] = 1, bytes[55] = 2, bytes[56] = 3, bytes[57] = 99;
    bytes[54 + 15 * 4] = 250;
    Palette p{};
    p.rgb[16][0] = 77;
    ASSERT_EQ(pal_from_bytes(bytes.data(), bytes.size(), p), 1);
    EXPECT_EQ(p.rgb[0][0], 3);
    EXPECT_EQ(p.rgb[0][1], 2);
    EXPECT_EQ(p.rgb[0][2], 1);
    EXPECT_EQ(p.rgb[15][2], 250);
    EXPECT_EQ(p.rgb[16][0], 77);  // entries past 15 untouched
}

TEST(PalFile, ShortOrMissingFilesAreRefused) {
    // One byte short, and filled with 9 so that a partial copy into the zeroed palette would show.
    std::vector<uint8_t> bytes(PAL_FILE_BYTES - 1, 9);
    Palette p{};
    EXPECT_EQ(pal_from_bytes(bytes.data(), bytes.size(), p), 0);
    EXPECT_EQ(p.rgb[0][0], 0);
    EXPECT_EQ(load_pal_file("Q:\\nowhere\\none.pal", p), 0);
}
