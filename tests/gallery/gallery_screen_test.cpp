// The gallery through the real program: picking, stepping round, second pictures, printing.
#include <gtest/gtest.h>

#include "gallery_fixture.h"

namespace {

const std::vector<DiscEntry> kEntries = {
    {"Alpha", "alpha", "", true},
    {"Beta", "beta", "border", false},
    {"Gamma", "gamma", "floater", true},
    {"Delta", "delta", "", false},
};

const Rgb kBlack = shown_colour(0), kWhite = shown_colour(1), kLight = shown_colour(2), kDark = shown_colour(3);

// The pointer then goes to the corner, out of the way of what the shot looks at.
std::string click(int x, int y, const char* shot = nullptr) {
    std::string s = "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 1000\nmove 639 479\nwait 100\n";
    if (shot) s += std::string("shot ") + shot + "\n";
    return s;
}

// The list picker's row for an entry, with its heading at top 40.
int picker_row_y(int entry) { return 40 + 48 + 12 * entry + 4; }

::testing::AssertionResult shows_entry(const Shot& s, int picture, int entry, const std::string& title) {
    const std::string diff = picture_difference(s, picture, 0, 0, 639, 445);
    if (!diff.empty()) return ::testing::AssertionFailure() << "picture " << picture << ": " << diff;
    const std::string number = std::to_string(entry + 1);
    if (!shows_text(s, number, 50 - 4 * int(number.size()), 459, kBlack, kLight))
        return ::testing::AssertionFailure() << "no number " << number << " on the list button";
    if (!shows_text(s, title, 321 - 4 * int(title.size()), 460, kBlack, kLight))
        return ::testing::AssertionFailure() << "no title " << title << " in the bar";
    return ::testing::AssertionSuccess();
}

// The first ring of the eyes toggle: white when raised, dark grey when pressed.
Rgb eyes_ring(const Shot& s) { return s.at(560, 453); }

class Gallery : public ::testing::TestWithParam<int> {};

TEST_P(Gallery, PickStepRoundToggleSecondPicturesAndPrint) {
    TitleRun t("gallery");
    write_test_disc(t.disc, kEntries);
    if (GetParam() == 256) t.use_256_colours();
    const int next = 79, bar = 462;
    std::string script = kPastLoader;
    script += click(100, 200, "picker");
    script += click(320, picker_row_y(2), "gamma");
    script += click(next, bar, "delta");
    script += click(next, bar, "alpha");         // past the last: the first
    script += click(33, bar, "delta_again");      // x 33 is previous
    script += click(34, bar, "list");             // x 34 is the list
    script += click(320, picker_row_y(0), "alpha_again");
    script += click(562, bar, "alpha_second");
    script += click(574, bar, "alpha_first");     // x 574: the toggle while there is a second picture
    script += click(562, bar);
    script += click(next, bar, "beta");           // the toggle goes off with the entry
    script += click(562, bar, "beta_toggle");     // no second picture: nothing happens
    script += click(574, bar, "print_dialog");    // x 574: print when there is none
    script += click(395, 328, "after_print");     // Cancel
    script += click(620, bar, "main_menu");
    script += kLeaveTitle;
    const RunResult r = t.run(script);
    EXPECT_EQ(r.status, 0) << r.err;

    const Shot picker = t.shot("picker");
    ASSERT_TRUE(picker.ok());
    EXPECT_TRUE(shows_text(picker, "1. Alpha", 228, 88, kBlack, kLight));
    EXPECT_TRUE(shows_text(picker, "4. Delta", 228, 88 + 36, kBlack, kLight));

    EXPECT_TRUE(shows_entry(t.shot("gamma"), 2, 2, "Gamma"));
    EXPECT_TRUE(shows_entry(t.shot("delta"), 3, 3, "Delta"));
    EXPECT_TRUE(shows_entry(t.shot("alpha"), 0, 0, "Alpha"));
    EXPECT_TRUE(shows_entry(t.shot("delta_again"), 3, 3, "Delta"));
    const Shot list = t.shot("list");
    EXPECT_TRUE(shows_text(list, "2. Beta", 228, 100, kBlack, kLight)) << "the list picker is not up";
    EXPECT_TRUE(shows_entry(t.shot("alpha_again"), 0, 0, "Alpha"));
    EXPECT_TRUE(eyes_ring(t.shot("alpha_again")) == kWhite);

    const Shot second = t.shot("alpha_second");
    EXPECT_EQ(picture_difference(second, SECOND_PICTURE + 0, 0, 0, 639, 445), "");
    EXPECT_TRUE(eyes_ring(second) == kDark) << "the toggle is not drawn pressed";
    const Shot first = t.shot("alpha_first");
    EXPECT_TRUE(shows_entry(first, 0, 0, "Alpha"));
    EXPECT_TRUE(eyes_ring(first) == kWhite);

    const Shot beta = t.shot("beta");
    EXPECT_TRUE(shows_entry(beta, 1, 1, "Beta"));
    EXPECT_TRUE(eyes_ring(beta) == kWhite);
    EXPECT_EQ(shot_difference(beta, t.shot("beta_toggle"), 0, 0, 639, 479), "");

    const Shot dialog = t.shot("print_dialog");
    EXPECT_TRUE(shows_text(dialog, "Cancel", 170 + 175 + 50 - 24, 70 + 249 + 5, kBlack, kLight))
        << "the print dialog is not up";
    EXPECT_NE(picture_difference(dialog, 1, 170, 70, 470, 370), "");
    EXPECT_EQ(shot_difference(beta, t.shot("after_print"), 0, 0, 639, 445), "");
    EXPECT_EQ(index_at(t.shot("main_menu"), 320, 240), MAIN_MENU_COLOUR);
}

INSTANTIATE_TEST_SUITE_P(BothColourModes, Gallery, ::testing::Values(16, 256),
                         [](const ::testing::TestParamInfo<int>& i) { return "colours" + std::to_string(i.param); });

TEST(GalleryEmpty, SaysSoInTheBarAndLeavesAtTheNextClick) {
    TitleRun t("empty");
    write_test_disc(t.disc, {});
    std::string script = kPastLoader;
    script += click(100, 200, "empty");
    script += click(320, 200, "main_menu");
    script += kLeaveTitle;
    const RunResult r = t.run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = "No stereograms are installed.";
    EXPECT_TRUE(shows_text(t.shot("empty"), text, 321 - 4 * int(text.size()), 460, kBlack, kLight));
    EXPECT_EQ(index_at(t.shot("main_menu"), 320, 240), MAIN_MENU_COLOUR);
}

// An Esc where it does nothing, in the gallery and then inside the dialog, must not abort the
// job that Print starts afterwards: each job ends with its page complete, the same bytes twice.
TEST(GalleryPrint, AnEscPressedBeforePrintDoesNotAbortTheJob) {
    TitleRun t("print-esc");
    write_test_disc(t.disc, kEntries);
    const std::string sink = t.root + "/lpt1.prn";
    const std::string auto_feed = click(326, 233), print = "click 240 328\nwait 5000\n";
    std::string script = kPastLoader;
    script += click(100, 200);
    script += click(320, picker_row_y(0));
    script += "key 27\nwait 300\n";  // in the gallery
    script += click(586, 462);         // the print button
    script += auto_feed + print + "shot first\n";
    script += "key 27\nwait 300\n";  // in the dialog, between two jobs
    script += print + "shot second\n";
    script += click(395, 328);          // Cancel
    script += click(620, 462);
    script += kLeaveTitle;
    const RunResult r = t.run(script, {"--lpt1=" + sink});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string done = "Sent to lpt1.prn";  // each job complete, and where it went
    EXPECT_TRUE(shows_text(t.shot("first"), done, 320 - 4 * int(done.size()), 352, kBlack, kLight));
    EXPECT_TRUE(shows_text(t.shot("second"), done, 320 - 4 * int(done.size()), 352, kBlack, kLight));
    const std::string bytes = read_bytes(sink);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.size() % 2, 0u);
    EXPECT_EQ(bytes.substr(0, bytes.size() / 2), bytes.substr(bytes.size() / 2)) << "the two jobs differ";
}

}  // namespace
