// The animation player through the real program, in both colour modes of the title.
#include <gtest/gtest.h>

#include <string>

#include "animation_fixture.h"
#include "gallery_fixture.h"

namespace {

// Animations A (test images 0..3), B (4..6), C (7..8), each image once in order, and a damaged one.
struct PlayerDisc {
    TitleRun t;
    // The disc must be complete before the title runs. No image number is shared between A, B and
    // C, so the image on the screen also tells which animation is playing. With damaged_first the
    // broken entry takes row 0 and the others move down by one.
    explicit PlayerDisc(const char* tag, bool damaged_first = false) : t(tag) {
        write_test_disc(t.disc, {{"Pic", "pic", "", false}});
        const std::string anims = t.disc + "/VANTAPOL/anims/";
        make_folders(anims);
        put_file(anims + "a.~ni", compressed_animation(test_header({0, 1, 2, 3}, {}), 4, 0));
        put_file(anims + "b.~ni", compressed_animation(test_header({0, 1, 2}, {}), 3, 4));
        put_file(anims + "c.~ni", compressed_animation(test_header({0, 1}, {}), 2, 7));
        Bytes cut = compressed_animation(test_header({0, 1}, {}), 2, 0);
        // Only the first third of a good file is kept, so its data ends early.
        cut.resize(cut.size() / 3);
        put_file(anims + "bad.~ni", cut);
        std::string index = damaged_first ? "\"Broken\" \"bad\"\r\n" : "";
        index += "\"Alpha\" \"a\"\r\n\"Beta\" \"b\"\r\n\"Gamma\" \"c\"\r\n\"<<END>>\"\r\n";
        write_bytes(anims + "animindx.txt", index);
    }
};

// All the buttons share one y, in the bar below the frame area; the other values are x positions.
const int kBarY = 335, kPrevious = 20, kNext = 79, kList = 50, kSave = 529, kPause = 562, kPlay = 586, kExit = 620;

std::string click(int x, int y, const char* shot = nullptr, int wait = 600) {
    // The wait stands between the click and the shot, so the title has time to act before the
    // screen is taken.
    std::string s = "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait " + std::to_string(wait) + "\n";
    if (shot) s += std::string("shot ") + shot + "\n";
    return s;
}

// The list picker's row for an entry, with its heading at top.
int picker_row_y(int top, int entry) { return top + 48 + 12 * entry + 4; }

// A grey of the test animations' palette (entry i is 17 i) as a shot shows it.
Rgb shown_grey(int i) {
    // The VGA palette holds six bits a channel, and the top bits are repeated to fill eight. Entry
    // 1 is 17, which becomes 4 and is shown as 16; entry 15 is 255, becomes 63 and is shown as
    // 255.
    const int six = (i * 17) >> 2, c = (six << 2) | (six >> 4);
    return {c, c, c};
}

// The test image the frame area shows, or -1; every pixel is compared when full is set.
int shown_image(const Shot& s, bool full = false) {
    // A shot in another mode, such as the 640 x 480 menu, gives -1 before a pixel is read.
    if (s.width != 640 || s.height != 350) return -1;
    // Images 0 to 8 are the ones A, B and C use between them. They differ at every pixel, so even
    // the sparse grid of every seventh pixel can match only one.
    for (int image = 0; image < 9; ++image) {
        bool all = true;
        const int step = full ? 1 : 7;
        for (int y = 0; y < FRAME_HEIGHT && all; y += step)
            for (int x = 0; x < FRAME_WIDTH && all; x += step) all = s.at(x, y) == shown_grey(test_pixel(image, x, y));
        if (all) return image;
    }
    return -1;
}

bool frame_area_black(const Shot& s) {
    for (int y = 0; y < FRAME_HEIGHT; y += 5)
        for (int x = 0; x < FRAME_WIDTH; x += 5)
            if (!(s.at(x, y) == shown_grey(0))) return false;
    return true;
}

// Text of the 8x8 font in ink over paper, on the 640 x 350 Screen.
bool shows_text350(const Shot& shot, const std::string& text, int x, int y, Rgb ink, Rgb paper) {
    return shot.width == 640 && shot.height == 350 && shows_font_text(shot, text, x, y, ink, paper);
}

bool shows_number(const Shot& s, int number) {
    const std::string n = std::to_string(number);
    // The number is centred on x 50 at 8 pixels a digit, so a single digit starts at 46. The paper
    // colour is taken from the shot itself, beside the digit.
    return shows_text350(s, n, 50 - 4 * int(n.size()), 332, shown_grey(0), s.at(61, 340));
}

class Player : public ::testing::TestWithParam<int> {};

TEST_P(Player, PlaysPausesStepsRoundSavesAndCloses) {
    PlayerDisc d("player");
    // The parameter is the number of colours; 16 runs the title without the switch.
    if (GetParam() == 256) d.t.use_256_colours();
    std::string script = kPastLoader;
    script += click(320, 200, "picker", 1000);
    script += click(320, picker_row_y(20, 1), nullptr, 300);  // Beta
    script += "shot playing1\nwait 450\nshot playing2\n";
    // Two shots 900 apart must show the same image, which a player still running would hardly do.
    // The move then points into the frame area.
    script += click(kPause, kBarY, nullptr, 400) + "shot paused1\nwait 900\nshot paused2\nmove 320 40\nwait 200\nshot pointer_up\n";
    script += "move 320 60\n";
    // The shot follows after only 60, so that just one step can have passed since the pause.
    script += click(kPlay, kBarY, "resumed", 60) + "wait 600\n";
    script += click(kNext, kBarY, "gamma", 600);
    script += click(kNext, kBarY, "alpha", 600);  // past the last: the first
    script += click(kPause, kBarY, nullptr, 300);
    script += click(kPrevious, kBarY, "gamma_paused", 600);  // before the first: the last, still paused
    script += click(kSave, kBarY, "save_dialog", 600) + "type frame\nkey 13\nwait 2000\nshot saved\n";
    script += click(kList, kBarY, "list", 800);
    script += click(320, picker_row_y(40, 0), "alpha_again", 600);
    script += click(kExit, kBarY, nullptr, 1000) + "shot menu\n";
    script += kLeaveTitle;
    const RunResult r = d.t.run(script);
    EXPECT_EQ(r.status, 0) << r.err;

    const Shot picker = d.t.shot("picker");
    EXPECT_TRUE(shows_text350(picker, "1. Alpha", 228, 68, shown_grey(0), picker.at(220, 68)));
    const int p1 = shown_image(d.t.shot("playing1")), p2 = shown_image(d.t.shot("playing2"));
    EXPECT_GE(p1, 4);
    EXPECT_LE(p1, 6);
    EXPECT_GE(p2, 4);
    EXPECT_NE(p1, p2) << "frames change over time";
    // The number in the bar counts from 1, so Beta, entry 1 in the picker, shows 2.
    EXPECT_TRUE(shows_number(d.t.shot("playing1"), 2));

    const int paused = shown_image(d.t.shot("paused1"));
    EXPECT_GE(paused, 4);
    EXPECT_EQ(shown_image(d.t.shot("paused2")), paused) << "pause holds the frame";
    // Pointed at the frame area, the pointer stays in the bar: the frame is whole.
    EXPECT_EQ(shown_image(d.t.shot("pointer_up"), true), paused);
    // Beta's images are 4 to 6 and wrap round: paused on 4 the next is 5, paused on 6 it is 4 + 3
    // % 3 = 4.
    EXPECT_EQ(shown_image(d.t.shot("resumed")), 4 + (paused - 4 + 1) % 3) << "play goes on from the paused frame";

    EXPECT_GE(shown_image(d.t.shot("gamma")), 7);
    EXPECT_TRUE(shows_number(d.t.shot("gamma"), 3));
    EXPECT_LE(shown_image(d.t.shot("alpha")), 3);
    EXPECT_GE(shown_image(d.t.shot("alpha")), 0);
    EXPECT_TRUE(shows_number(d.t.shot("alpha"), 1));
    const Shot gamma_paused = d.t.shot("gamma_paused");
    const int saved_image = shown_image(gamma_paused);
    EXPECT_EQ(saved_image, 7) << "previous keeps the pause: the first frame stays";
    EXPECT_TRUE(shows_number(gamma_paused, 3));

    const std::vector<std::string> out = list_folder(d.t.c + "/VANTINST/OUT");
    ASSERT_EQ(out.size(), 1u);
    const std::string bmp = read_bytes(d.t.c + "/VANTINST/OUT/" + out[0]);
    // A 16-colour BMP of 640 x 322: 14 + 40 bytes of headers, 64 of palette and 322 rows of 320
    // bytes, which makes 118 + 103040.
    ASSERT_EQ(bmp.size(), 103158u);
    bool same = true;
    for (int y = 0; y < FRAME_HEIGHT && same; ++y)
        for (int x = 0; x < FRAME_WIDTH && same; x += 2) {
            // BMP rows run from the bottom up, so the top row of the frame is the last in the
            // file. Each byte holds two pixels, the left one in the high four bits, and they are
            // compared as colour numbers and not as greys.
            const uint8_t b = uint8_t(bmp[118 + size_t(FRAME_HEIGHT - 1 - y) * 320 + size_t(x / 2)]);
            same = (b >> 4) == test_pixel(saved_image, x, y) && (b & 15) == test_pixel(saved_image, x + 1, y);
        }
    EXPECT_TRUE(same) << "the saved pixels are the frame shown";
    // The frame must be whole again once the dialog has closed.
    EXPECT_EQ(shown_image(d.t.shot("saved")), saved_image);
    const Shot list = d.t.shot("list");
    // With the list's top at 40 the first row is at 88, and the third is 2 x 12 lower.
    EXPECT_TRUE(shows_text350(list, "3. Gamma", 228, 88 + 24, shown_grey(0), list.at(220, 88))) << "the list at y 40";
    const int again = shown_image(d.t.shot("alpha_again"));
    EXPECT_GE(again, 0);
    EXPECT_LE(again, 3);

    const Shot menu = d.t.shot("menu");
    EXPECT_TRUE(menu.ok()) << "back in a 640 x 480 mode";
    EXPECT_EQ(index_at(menu, 320, 300), MAIN_MENU_COLOUR) << "the main menu drawn anew";
}

TEST_P(Player, ADamagedFirstAnimationLeavesOnlyExit) {
    // The broken animation is entry 0 here, so row 0 picks it.
    PlayerDisc d("player_bad", true);
    if (GetParam() == 256) d.t.use_256_colours();
    std::string script = kPastLoader;
    script += click(320, 200, nullptr, 1000);
    const std::string aside = "move 460 345\nwait 200\n";  // the pointer off the message
    script += click(320, picker_row_y(20, 0), nullptr, 600) + aside + "shot failed\n";
    // Next and Play must change nothing after the failure, so each is followed by the same checks
    // on a new shot; only Exit still leads on.
    script += click(kNext, kBarY, nullptr, 600) + aside + "shot after_next\n";
    script += click(kPlay, kBarY, nullptr, 600) + aside + "shot after_play\n";
    script += click(kExit, kBarY, nullptr, 1000) + "shot menu\n";
    script += kLeaveTitle;
    const RunResult r = d.t.run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* name : {"failed", "after_next", "after_play"}) {
        const Shot s = d.t.shot(name);
        EXPECT_TRUE(frame_area_black(s)) << name;
        // The message has 29 characters of 8 pixels and is centred on x 292, so it starts at 176.
        EXPECT_TRUE(shows_text350(s, "FATAL ERROR : Memory Failure!", 292 - 4 * 29, 331, shown_grey(0), s.at(110, 340)))
            << name;
    }
    EXPECT_EQ(index_at(d.t.shot("menu"), 320, 300), MAIN_MENU_COLOUR);
}

// A press seen while page 1 is shown is held over to the next page-0 frame: clicks half a frame
// period apart fall on both pages, and every one steps on.
TEST(PlayerClicks, AreActedOnWhicheverPageTheyFallOn) {
    PlayerDisc d("player_clicks");
    std::string script = kPastLoader;
    script += click(320, 200, nullptr, 1000);
    script += click(320, picker_row_y(20, 0), nullptr, 600);
    const char* shots[] = {"s1", "s2", "s3", "s4"};
    // The waits are 600, 655, 710 and 765, so each click falls later against the frame period than
    // the one before.
    for (int i = 0; i < 4; ++i) script += click(kNext, kBarY, nullptr, 600 + 55 * i) + "shot " + shots[i] + "\n";
    script += click(kExit, kBarY, nullptr, 1000);
    script += kLeaveTitle;
    const RunResult r = d.t.run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    // From animation 1, Next leads to 2 and 3, wraps to 1 and goes on to 2. A click that was lost
    // or counted twice would put the later numbers out.
    const int numbers[] = {2, 3, 1, 2};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(shows_number(d.t.shot(shots[i]), numbers[i])) << shots[i];
}

INSTANTIATE_TEST_SUITE_P(BothModes, Player, ::testing::Values(16, 256));

}  // namespace
