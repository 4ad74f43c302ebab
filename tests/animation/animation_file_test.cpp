// Animation files in both forms, the interleaved decoder, the bounds on damaged files, the stepper.
#include <gtest/gtest.h>

#include <vector>

#include "animation/animation_file.h"
#include "animation_fixture.h"
#include "display/screen.h"
#include "platform/dos.h"
#include "platform/framebuffer.h"
#include "support/gif_codes.h"
#include "support/headless_host.h"

namespace {

// Gives each test a headless host, a two-page screen and an empty g_animation. Tests put files
// into the host folder behind drive C:, so a name given to put() is opened again as "C:\\name".
// The frames are freed after each test, whatever its outcome.
class AnimationFile : public ::testing::Test {
protected:
    void SetUp() override {
        start_headless_host();
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_EQ(set_screen_mode(SCREEN_TWO_PAGE), 1);
        reset_animation();
        // Drives count from 1 for A:, so 3 is C:.
        folder_ = dos_host_folder(3);
    }
    void TearDown() override { free_animation(); }
    void put(const char* name, const Bytes& bytes) { put_file(folder_ + "/" + name, bytes); }
    // The image on the visible page, found by its pixels; -1 when it is none of the first ten.
    static int shown_image() {
        // Compares a grid of every 13th column and 37th row with test_pixel on the page being
        // displayed, not the one being drawn. The lowest matching image wins.
        const Framebuffer& fb = framebuffer();
        const uint8_t* px = fb.pixels[fb.visual_page];
        for (int i = 0; i < 10; ++i) {
            bool all = true;
            for (int y = 0; y < FRAME_HEIGHT && all; y += 37)
                for (int x = 0; x < FRAME_WIDTH && all; x += 13) all = px[y * fb.width + x] == test_pixel(i, x, y);
            if (all) return i;
        }
        return -1;
    }
    static bool nothing_allocated() {
        // Looks at every slot, not just the first frame_count, and at both arrays, so a pointer
        // left behind by a failed load is found even when the count is already 0.
        for (int i = 0; i < ANIM_MAX_FRAMES; ++i)
            if (g_animation.frames[i] || g_animation.frame_owned[i]) return false;
        return true;
    }
    std::string folder_;
};

// The last step has a hold of 3, so image 1 stays for 1 + 3 = 4 calls. One round is therefore 7
// calls, and calls 8 and 9 start again with images 0 and 1. The page flips on held calls too.
TEST_F(AnimationFile, PlaySequenceWithAHoldShowsEachImageItsTimeOnAlternatePages) {
    put("seq.~ni", compressed_animation(test_header({0, 1, 2, 1}, {0, 0, 0, 3}), 3));
    ASSERT_EQ(load_animation("C:\\seq.ani"), 1);
    EXPECT_EQ(g_animation.frame_count, 3);
    std::vector<int> shown, pages;
    for (int i = 0; i < 9; ++i) {
        pages.push_back(show_next_frame());
        shown.push_back(shown_image());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 1, 1, 1, 1, 0, 1}));
    EXPECT_EQ(pages, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(framebuffer().visual_page, 1);
    free_animation();
    EXPECT_TRUE(nothing_allocated());
    EXPECT_EQ(g_animation.steps, 0);
    EXPECT_EQ(g_animation.current_step, -1);
}

TEST_F(AnimationFile, StreamBytesLandAcrossTheImagesThenOneOffsetOn) {
    // n images: stream byte k goes to image k mod n at offset k div n. Counts that the loader
    // moves one by one, in blocks of eight, in blocks of sixteen, eight and one, and in two
    // blocks of sixteen and one of eight.
    for (int n : {3, 8, 27, 40}) {
        SCOPED_TRACE(n);
        const size_t images = size_t(n);
        Bytes stream(images * FRAME_IMAGE_BYTES);
        for (size_t k = 0; k < stream.size(); ++k) stream[k] = uint8_t(k * 7 + k / 251);
        for (size_t i = 0; i < images; ++i) {  // each image needs its 640 x 322 header at offsets 0..5
            const uint8_t header[6] = {0x80, 2, 0x42, 1, 0, 0};
            for (size_t b = 0; b < 6; ++b) stream[b * images + i] = header[b];
        }
        std::vector<int> steps;
        for (int i = 0; i < n; ++i) steps.push_back(i);
        put("mix.~ni", compressed_around(test_header(steps, {}), int32_t(stream.size()), stream));
        ASSERT_EQ(load_animation("C:\\mix.ani"), 1);
        for (size_t k = 0; k < stream.size(); ++k)
            ASSERT_EQ(g_animation.frames[k % images][k / images], stream[k]) << "byte " << k;
        free_animation();
    }
}

// The two forms differ in image count and in the image their only step shows, so a count of 2 and
// image 1 on screen can only come from the compressed file.
TEST_F(AnimationFile, CompressedFormIsPreferredAndRawIsReadWithoutIt) {
    put("both.~ni", compressed_animation(test_header({1}, {}), 2));
    put("both.ani", raw_animation(test_header({0}, {}), 1));
    ASSERT_EQ(load_animation("C:\\both.ani"), 1);
    EXPECT_EQ(g_animation.frame_count, 2);
    show_next_frame();
    EXPECT_EQ(shown_image(), 1);

    // The extra bytes are one short of a fourth image. Step 0 has a hold of 1, so image 0 fills
    // the first two calls and image 2 appears on the third.
    put("raw.ani", raw_animation(test_header({0, 2}, {1, 0}), 3, FRAME_IMAGE_BYTES - 1));
    ASSERT_EQ(load_animation("C:\\raw.ani"), 1);
    EXPECT_EQ(g_animation.frame_count, 3) << "the remainder after the last whole image is ignored";
    show_next_frame();
    EXPECT_EQ(shown_image(), 0);
    show_next_frame();
    show_next_frame();
    EXPECT_EQ(shown_image(), 2);
    EXPECT_EQ(g_palette.rgb[15][0], 255);
}

// Every byte of two images, interleaved as the compressed form holds them, as roots only (a clear
// code every 200 keeps the width at 9), with or without the end code after them.
Bytes every_byte(bool end_code) {
    const Bytes a = test_frame_image(0), b = test_frame_image(1);
    AnimationHeader h = test_header({0, 1}, {});
    Bytes out(ANIM_HEADER_BYTES);
    animation_header_bytes(h, out.data());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(2 * FRAME_IMAGE_BYTES) >> (8 * i)));
    out.push_back(8);
    CodeWriter w;
    for (size_t k = 0; k < 2 * size_t(FRAME_IMAGE_BYTES); ++k) {
        if (k % 200 == 0) w.put(256, 9);
        w.put((k % 2 ? b : a)[k / 2], 9);
    }
    if (end_code) w.put(257, 9);
    const std::string blocks = sub_block_string(w.finish()) + '\0';
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

// The GIF reader takes an image whose rows are all there as complete without its end code; the
// animation loader does not: data that end before the end code give 3, as the format asks.
TEST_F(AnimationFile, EveryByteButNoEndCodeIsDataThatEnded) {
    for (bool end_code : {true, false}) {
        SCOPED_TRACE(end_code);
        put("all.~ni", every_byte(end_code));
        DosFile* f = dos_open("C:\\all.~ni", "rb");
        EXPECT_EQ(read_animation(f, 1, &g_animation, nullptr), end_code ? ANIM_LOADED : ANIM_DATA_ENDED);
        dos_close(f);
    }
}

// Global because the progress callback receives only the percentage and has no way to carry a
// pointer to a local vector.
std::vector<int> g_percents;
void keep_percent(int percent) { g_percents.push_back(percent); }

TEST_F(AnimationFile, ProgressRisesByTwoOrMoreToTheEnd) {
    const Bytes file = compressed_animation(test_header({0, 1, 2, 3}, {}), 4);
    put("p.~ni", file);
    DosFile* f = dos_open("C:\\p.~ni", "rb");
    g_percents.clear();
    EXPECT_EQ(read_animation(f, 1, &g_animation, keep_percent), ANIM_LOADED);
    dos_close(f);
    // ASSERT rather than EXPECT: with no reports, back() below would be called on an empty vector.
    // The count also keeps the loop from passing merely because there was nothing to compare.
    ASSERT_GE(g_percents.size(), 20u);
    for (size_t i = 1; i < g_percents.size(); ++i) EXPECT_GE(g_percents[i], g_percents[i - 1] + 2);
    EXPECT_GE(g_percents.back(), 98);  // 100 only when it is 2 above the one before
}

// Every damaged file must be refused with its own result code and leave no frame behind, since the
// next case reads into the same g_animation.
TEST_F(AnimationFile, CutOrDamagedFilesFailWithNothingLeftAllocated) {
    const Bytes good = compressed_animation(test_header({0, 1, 2}, {}), 3);
    DosFile* f;
    // Half the file still holds the whole header, so the failure comes from the compressed data
    // running out.
    put("cut.~ni", Bytes(good.begin(), good.begin() + long(good.size() / 2)));
    f = dos_open("C:\\cut.~ni", "rb");
    EXPECT_EQ(read_animation(f, 1, &g_animation, nullptr), ANIM_DATA_ENDED);
    dos_close(f);
    EXPECT_TRUE(nothing_allocated());

    // Two images' worth of zeros, whose image headers therefore read 0 x 0. The total a file
    // declares is passed separately, so the 49-image case must be refused for its declared size,
    // with ANIM_BAD_LAYOUT, not for running out of data.
    Bytes stream(2 * FRAME_IMAGE_BYTES, 0);
    struct Case {
        const char* what;
        Bytes file;
        int result;
    } cases[] = {
        {"no steps", compressed_animation(test_header({}, {}), 1), ANIM_BAD_LAYOUT},
        {"a step past the images", compressed_animation(test_header({0, 3}, {}), 3), ANIM_BAD_LAYOUT},
        {"101 steps", [] { AnimationHeader h = test_header({0}, {}); h.steps = 101; return compressed_animation(h, 1); }(), ANIM_BAD_LAYOUT},
        {"negative steps", [] { AnimationHeader h = test_header({0}, {}); h.steps = -4; return compressed_animation(h, 1); }(), ANIM_BAD_LAYOUT},
        {"49 images", compressed_around(test_header({0}, {}), 49 * FRAME_IMAGE_BYTES, stream), ANIM_BAD_LAYOUT},
        {"a part image", compressed_around(test_header({0}, {}), FRAME_IMAGE_BYTES + 10, stream), ANIM_BAD_LAYOUT},
        {"total 0", compressed_around(test_header({0}, {}), 0, stream), ANIM_UNREADABLE},
        {"code size 1", compressed_around(test_header({0}, {}), 2 * FRAME_IMAGE_BYTES, stream, 1), ANIM_BAD_CODE_SIZE},
        {"code size 9", compressed_around(test_header({0}, {}), 2 * FRAME_IMAGE_BYTES, stream, 9), ANIM_BAD_CODE_SIZE},
        {"fewer bytes than the total", compressed_around(test_header({0}, {}), 2 * FRAME_IMAGE_BYTES, Bytes(1000, 0)), ANIM_DATA_ENDED},
        {"frame headers of 0 x 0", compressed_around(test_header({0}, {}), 2 * FRAME_IMAGE_BYTES, stream), ANIM_BAD_LAYOUT},
        {"a header only", Bytes(good.begin(), good.begin() + ANIM_HEADER_BYTES), ANIM_UNREADABLE},
        {"short header", Bytes(good.begin(), good.begin() + 100), ANIM_UNREADABLE},
    };
    // The same bytes go through both entry points: read_animation tells why they are refused,
    // load_animation only that they are. No bad.ani is written, so there is no raw form to load
    // instead.
    for (const Case& c : cases) {
        put("bad.~ni", c.file);
        f = dos_open("C:\\bad.~ni", "rb");
        EXPECT_EQ(read_animation(f, 1, &g_animation, nullptr), c.result) << c.what;
        dos_close(f);
        EXPECT_TRUE(nothing_allocated()) << c.what;
        EXPECT_EQ(load_animation("C:\\bad.ani"), 0) << c.what;
    }

    Bytes wide = raw_animation(test_header({0}, {}), 1);
    // Both bytes of the width become 0xFF, which claims 65535 columns instead of 640.
    wide[ANIM_HEADER_BYTES] = 0xFF;  // an image header claiming a wider picture than it holds
    wide[ANIM_HEADER_BYTES + 1] = 0xFF;
    put("wide.ani", wide);
    EXPECT_EQ(load_animation("C:\\wide.ani"), 0);
    // No image and 500 loose bytes: the remainder is too short to count as an image, and an
    // animation without images is refused.
    put("none.ani", raw_animation(test_header({0}, {}), 0, 500));
    EXPECT_EQ(load_animation("C:\\none.ani"), 0);
    EXPECT_EQ(load_animation("C:\\missing.ani"), 0);
    EXPECT_TRUE(nothing_allocated());
}

}  // namespace
