// The editor's commands and their edge cases, through the real program: placing, selecting,
// dragging, the picker's pages, the background picker, scene file refusals, printing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "editor_fixture.h"
#include "support/editor_script.h"
#include "platform/font8x8.h"

namespace {

RunResult run_in_editor(EditorRun& r, const std::string& body) {
    RunResult res = r.run(std::string(kIntoEditor) + body + kLeaveEditorAndProgram);
    EXPECT_EQ(res.status, 0) << res.err;
    return res;
}

const Rgb kBlack = {0, 0, 0};
Rgb dark_grey() { return shown(80, 80, 80); }

// 8x8 text drawn in `colour` at (x, y): its set pixels in that colour, its others not.
::testing::AssertionResult shows_text(const Shot& s, const std::string& text, int x, int y, Rgb colour) {
    if (s.width != 640) return ::testing::AssertionFailure() << "no screenshot";
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                const bool set = kFont8x8[(unsigned char)text[i]][row] & (0x80 >> col);
                if ((s.at(x + 8 * int(i) + col, y + row) == colour) != set)
                    return ::testing::AssertionFailure() << "character " << i << " of '" << text << "' differs";
            }
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult shows_message(const Shot& s, const std::string& text) {
    return shows_text(s, text, 155 - 4 * int(text.size()), 458, kBlack);
}

// The picker's cell shows icon k: its bar ends after k % 54 + 1 pixels.
::testing::AssertionResult shows_icon(const Shot& s, int cell, int k) {
    const int x = 28 + 76 * (cell % 6), y = 50 + 88 * (cell / 6);
    const int end = x + 6 + k % 54;
    if (s.at(x, y) == kBlack) return ::testing::AssertionFailure() << "cell " << cell << " has no icon";
    if (s.at(end, y + 30) == kBlack || !(s.at(end + 1, y + 30) == kBlack))
        return ::testing::AssertionFailure() << "cell " << cell << " does not show object " << k;
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult cell_is_black(const Shot& s, int cell) {
    const int x = 28 + 76 * (cell % 6), y = 50 + 88 * (cell / 6);
    for (int d = 0; d < 64; d += 9)
        if (!(s.at(x + d, y + d) == kBlack) || !(s.at(x + 63 - d, y + d) == kBlack))
            return ::testing::AssertionFailure() << "cell " << cell << " is not black";
    return ::testing::AssertionSuccess();
}
bool up_arrow_black(const Shot& s) { return s.at(425, 412) == kBlack; }
bool down_arrow_black(const Shot& s) { return s.at(475, 409) == kBlack; }

class Commands : public ::testing::TestWithParam<int> {};

TEST_P(Commands, DraggingStopsAtTheWorkAreaEdges) {
    EditorRun r(GetParam());
    // Small objects 0 (40 x 30) and 2 (40 x 31), each dragged far to the bottom right.
    run_in_editor(r, pick(0, 0) + place(100, 100) + kEsc + pick(0, 2) + place(200, 200) + kEsc + right_click(80, 80) +
                         "move 80 80\nwait 50\ndown\nwait 100\nmove 639 479\nwait 100\nshot dragging\nup\nwait 200\n" +
                         right_click(170, 180) + drag(170, 180, 639, 479) + save_scene("drag"));
    // Centres stop at x 499 (left edge 479, right 518) and y 430 (the 31-high one's bottom row is 445).
    EXPECT_EQ(scene_items(r, "drag.dat"), (std::vector<SceneFileItem>{{479, 415, 0}, {479, 415, 2}}));
    EXPECT_TRUE(shows_message(r.shot("dragging"), "(499, 430)"));
}

TEST_P(Commands, PlacingPushesTheCornerSoTheObjectFits) {
    EditorRun r(GetParam());
    // Small object 1 is 50 x 40: with the pointer at (10, 10) its corner is held at (49, 39).
    run_in_editor(r, pick(0, 1) + "move 10 10\nwait 100\nshot pushed\nclick 10 10\nwait 200\n" + kEsc + save_scene("push"));
    EXPECT_EQ(scene_items(r, "push.dat"), (std::vector<SceneFileItem>{{0, 0, 1}}));
    Shot pushed = r.shot("pushed");
    EXPECT_TRUE(shows_message(pushed, "(49, 39)"));
    // The outline in one of the light greys it cycles through, from (0, 0) to (49, 39).
    const Rgb corner = pushed.at(49, 20);
    bool light_grey = false;
    for (int i = GetParam() == 16 ? 11 : 48; i <= (GetParam() == 16 ? 15 : 63); ++i) {
        const int g = GetParam() == 16 ? 16 * i : 4 * i;
        light_grey = light_grey || corner == shown(g, g, g);
    }
    EXPECT_TRUE(light_grey) << corner.r;
    EXPECT_FALSE(pushed.at(0, 20) == kBlack);
    EXPECT_TRUE(pushed.at(50, 20) == kBlack);
}

TEST_P(Commands, EscEndsPlacingAndARightClickEndsItSelectingAtOnce) {
    EditorRun r(GetParam());
    // Two clicks, two copies; after Esc a click in the work area places nothing.
    run_in_editor(r, pick(0, 0) + place(100, 100) + place(200, 200) + kEsc + "click 300 300\nwait 200\n" +
                         save_scene("esc") +
                         // A right click on the copy just placed ends placing and selects it.
                         pick(0, 0) + place(300, 300) + right_click(280, 280) + "shot selected\n" + button("Delete") +
                         save_scene("right"));
    EXPECT_EQ(scene_items(r, "esc.dat"), (std::vector<SceneFileItem>{{61, 71, 0}, {161, 171, 0}}));
    EXPECT_EQ(scene_items(r, "right.dat"), (std::vector<SceneFileItem>{{61, 71, 0}, {161, 171, 0}}));
    // The selection outline (XOR white) on the third copy, whose grey is 40.
    const int top = GetParam() == 16 ? 15 : 63, v = GetParam() == 16 ? 40 >> 2 : 40;
    const int g = (GetParam() == 16 ? 16 : 4) * (v ^ top);
    EXPECT_TRUE(r.shot("selected").at(270, 271) == shown(g, g, g));
}

TEST_P(Commands, RightClicksStepThroughOverlappingItems) {
    EditorRun r(GetParam());
    // Three overlapping copies; two right clicks on the common point select the second.
    run_in_editor(r, pick(0, 0) + place(100, 100) + place(110, 110) + place(120, 120) + kEsc + right_click(90, 95) +
                         right_click(90, 95) + button("Delete") + save_scene("second") + right_click(90, 95) +
                         button("Delete") + save_scene("first") +
                         // A left press on an item that is not selected moves nothing;
                         // Delete with nothing selected deletes nothing.
                         right_click(400, 400) + drag(90, 100, 300, 300) + button("Delete") + save_scene("kept"));
    EXPECT_EQ(scene_items(r, "second.dat"), (std::vector<SceneFileItem>{{61, 71, 0}, {81, 91, 0}}));
    EXPECT_EQ(scene_items(r, "first.dat"), (std::vector<SceneFileItem>{{81, 91, 0}}));
    EXPECT_EQ(scene_items(r, "kept.dat"), (std::vector<SceneFileItem>{{81, 91, 0}}));
}

TEST_P(Commands, TheTwoHundredAndFiftySeventhItemIsRefused) {
    EditorRun r(GetParam());
    std::vector<SceneFileItem> full;
    for (int i = 0; i < 256; ++i) full.push_back({i % 400, i % 300, 0});
    write_bytes(r.c + "/VANTINST/OUT/FULL.dat", scene_file(full));
    run_in_editor(r, load_scene("full") + pick(0, 0) + place(450, 400) + kEsc + save_scene("after"));
    EXPECT_EQ(scene_items(r, "after.dat"), full);
}

TEST_P(Commands, ThePickersPagesAndArrows) {
    EditorRun r(GetParam());
    run_in_editor(r, option(0) + "shot p30\nclick 475 411\nwait 300\nshot p30down\n" + kCancelPicker +
                         option(1) + "shot p10\nclick 475 411\nwait 300\nclick 425 411\nwait 300\nmove 200 30\nwait 100\nshot p10clicked\n" +
                         kCancelPicker + option(4) + "move 475 411\nwait 50\ndown\nwait 100\nshot hold1\nwait 1000\n" +
                         "shot hold2\nup\nwait 200\n" + kCancelPicker + option(4) + "shot again\n" + kCancelPicker);
    // 30 objects: 0..23, the down arrow black, the up arrow dark grey; a step shows 6..29.
    Shot p30 = r.shot("p30");
    for (int cell = 0; cell < 24; ++cell) EXPECT_TRUE(shows_icon(p30, cell, cell));
    EXPECT_TRUE(p30.at(425, 412) == dark_grey());
    EXPECT_TRUE(down_arrow_black(p30));
    Shot p30down = r.shot("p30down");
    for (int cell = 0; cell < 24; ++cell) EXPECT_TRUE(shows_icon(p30down, cell, cell + 6));
    EXPECT_TRUE(up_arrow_black(p30down));
    EXPECT_TRUE(p30down.at(475, 409) == dark_grey());

    // 10 objects: row 0 full, row 1 four icons and two black cells, rows 2 and 3 black; both
    // arrows dark grey, and clicking them changes nothing.
    for (const char* name : {"p10", "p10clicked"}) {
        SCOPED_TRACE(name);
        Shot p10 = r.shot(name);
        for (int cell = 0; cell < 10; ++cell) EXPECT_TRUE(shows_icon(p10, cell, cell));
        for (int cell = 10; cell < 24; ++cell) EXPECT_TRUE(cell_is_black(p10, cell));
        EXPECT_TRUE(p10.at(425, 412) == dark_grey());
        EXPECT_TRUE(p10.at(475, 409) == dark_grey());
    }

    // Holding the down arrow on 60 objects: one row at once, then after the pause a row each
    // retrace until the last page (36); pressing the kind again starts at the first page.
    EXPECT_TRUE(shows_icon(r.shot("hold1"), 0, 6));
    Shot hold2 = r.shot("hold2");
    EXPECT_TRUE(shows_icon(hold2, 0, 36));
    EXPECT_TRUE(shows_icon(hold2, 23, 59));
    EXPECT_TRUE(shows_icon(r.shot("again"), 0, 0));
}

TEST_P(Commands, TheBackgroundPickerIgnoresGapsAndCancelsOutside) {
    EditorRun r(GetParam());
    run_in_editor(r, pick(0, 0) + place(100, 100) + kEsc + button("Stereogram") + "move 130 155\nwait 100\nshot hover\n" +
                         "move 195 155\nwait 100\nclick 195 155\nwait 300\nmove 600 30\nwait 100\nshot gap\nclick 30 30\nwait 500\nshot cancelled\n" +
                         save_scene("same"));
    Shot hover = r.shot("hover");
    const Rgb panel = shown(160, 160, 160);
    EXPECT_TRUE(hover.at(66, 150) == kBlack);         // the hovered thumbnail's frame
    EXPECT_TRUE(hover.at(196, 150) == panel);         // not the second's
    EXPECT_FALSE(hover.at(330, 140) == panel);        // three thumbnails in one row
    EXPECT_TRUE(hover.at(130, 215) == panel);         // and none below
    Shot gap = r.shot("gap");
    EXPECT_TRUE(gap.at(66, 150) == panel);            // the gap's click left the picker open
    EXPECT_TRUE(gap.at(100, 300) == panel);
    Shot cancelled = r.shot("cancelled");
    EXPECT_TRUE(cancelled.at(100, 300) == kBlack);      // the work area again
    EXPECT_FALSE(cancelled.at(80, 85) == kBlack);      // with the scene
    EXPECT_EQ(scene_items(r, "same.dat"), (std::vector<SceneFileItem>{{61, 71, 0}}));
}

// A fast mouse or a touch screen presses in the same poll that brings the pointer onto a
// thumbnail: that thumbnail is the one chosen, not the place the pointer came from.
TEST_P(Commands, APressAsThePointerLandsPicksTheThumbnailUnderIt) {
    EditorRun r(GetParam());
    run_in_editor(r, pick(0, 0) + place(200, 200) + kEsc + button("Stereogram") +
                         "click 130 155\nwait 500\nmove 600 30\nwait 100\nshot landed\nclick 300 300\nwait 500\n");
    EXPECT_TRUE(shows_text(r.shot("landed"), "Save", 59, 459, kBlack));  // the result screen's buttons
}

TEST_P(Commands, SceneFilesThatCannotBeReadLeaveTheScene) {
    EditorRun r(GetParam());
    std::string bad_signature = scene_file({{1, 1, 0}});
    bad_signature[8] = '1';
    write_bytes(r.c + "/VANTINST/OUT/BADSIG.dat", bad_signature);
    write_bytes(r.c + "/VANTINST/OUT/BIG.dat", scene_file({{1, 1, 0}}, 257));
    write_bytes(r.c + "/VANTINST/OUT/NEG.dat", scene_file({{1, 1, 0}}, -1));
    std::string script = pick(0, 0) + place(100, 100) + kEsc;
    for (const char* name : {"badsig", "big", "neg", "missing"})
        script += load_scene(name) + "shot " + name + "\nclick 300 300\nwait 300\n";
    run_in_editor(r, script + save_scene("after"));
    for (const char* name : {"badsig", "big", "neg", "missing"}) EXPECT_TRUE(shows_message(r.shot(name), "Could not read file!")) << name;
    EXPECT_EQ(scene_items(r, "after.dat"), (std::vector<SceneFileItem>{{61, 71, 0}}));
}

TEST_P(Commands, SavingToADriveThatIsNotThere) {
    EditorRun r(GetParam());
    run_in_editor(r, save_scene("A:TEST") + "shot scene\nclick 300 300\nwait 300\n" + save_scene("here") +
                         button("Stereogram") + "move 130 155\nwait 100\nclick 130 155\nwait 500\n" +
                         "click 75 463\nwait 800\n" + type_name("A:PIC") + "shot picture\nclick 300 300\nwait 300\n" +
                         "click 75 463\nwait 800\n" + type_name("pic") + "click 300 300\nwait 500\n");
    EXPECT_TRUE(shows_message(r.shot("scene"), "Could not create file!"));
    EXPECT_TRUE(shows_message(r.shot("picture"), "Could not create file!"));
    EXPECT_EQ(r.out_file("here.dat").size(), 20u);  // back on C: afterwards
    EXPECT_EQ(r.out_file("pic.bmp").size(), GetParam() == 256 ? 286518u : 142838u);
}

// A full disk (and one with room for scenes but not a picture): every save shows "Error writing file!" and leaves the old file byte for byte and
// nothing beside it; so does the settings file at the end.
TEST_P(Commands, SavingOntoAFullDiskKeepsTheOldFiles) {
    const std::string old_scene = scene_file({{61, 71, 0}}), old_picture(3000, 'p');
    for (long long free_bytes : {0LL, 100000LL}) {
        SCOPED_TRACE(free_bytes);
        EditorRun r(GetParam());
        r.host_options = {"--disk-free=C:" + std::to_string(free_bytes)};
        write_bytes(r.c + "/VANTINST/OUT/OLD.dat", old_scene);
        write_bytes(r.c + "/VANTINST/OUT/OLD.bmp", old_picture);
        const std::string cfg = read_bytes(r.c + "/VANTINST/vantapol.cfg");
        const char kYesScene[] = "click 195 238\nwait 600\n", kYesPicture[] = "click 255 248\nwait 800\n";
        const char kNext[] = "click 300 300\nwait 300\n";
        const std::string save_picture = "click 75 463\nwait 800\n";
        run_in_editor(r, pick(0, 0) + place(200, 200) + kEsc + save_scene("new") + "shot new\n" + kNext +
                             save_scene("old") + kYesScene + "shot old\n" + kNext + button("Stereogram") +
                             "move 130 155\nwait 100\nclick 130 155\nwait 500\n" + save_picture + type_name("new") +
                             "wait 3000\nshot newpic\n" + kNext + save_picture + type_name("old") + kYesPicture +
                             "wait 3000\nshot oldpic\n" + kNext + "click 300 300\nwait 500\n");
        for (const char* name : {"newpic", "oldpic"}) EXPECT_TRUE(shows_message(r.shot(name), "Error writing file!")) << name;
        EXPECT_EQ(r.out_file("old.bmp"), old_picture);
        if (free_bytes == 0) {
            for (const char* name : {"new", "old"}) EXPECT_TRUE(shows_message(r.shot(name), "Error writing file!")) << name;
            EXPECT_EQ(r.out_file("old.dat"), old_scene);
            EXPECT_EQ(list_folder(r.c + "/VANTINST/OUT"), (std::vector<std::string>{"OLD.bmp", "OLD.dat"}));
            EXPECT_EQ(read_bytes(r.c + "/VANTINST/vantapol.cfg"), cfg);
        } else {  // room for the scenes, not for a picture
            EXPECT_EQ(scene_items(r, "old.dat"), scene_items(r, "new.dat"));
            EXPECT_EQ(list_folder(r.c + "/VANTINST/OUT"), (std::vector<std::string>{"NEW.dat", "OLD.bmp", "OLD.dat"}));
        }
    }
}

// FIFOs as a typed save name, a scene to load and a pack: files that cannot be opened, never waited on.
TEST_P(Commands, FifosAreFilesThatCannotBeOpened) {
    EditorRun r(GetParam());
    for (const std::string& fifo : {r.c + "/VANTINST/OUT/PIPE.dat", r.c + "/VANTINST/OUT/PIPE.bmp",
                                    find_host_file(r.disc + "/vantapol/cyo", "pack_3.dat")}) {
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0) << fifo;
    }
    run_in_editor(r, save_scene("pipe") + "shot save\n" + "click 300 300\nwait 300\n" + load_scene("pipe") +
                         "shot load\nclick 300 300\nwait 300\n" + button("Stereogram") +
                         "move 130 155\nwait 100\nclick 130 155\nwait 500\nclick 75 463\nwait 800\n" +
                         type_name("pipe") + "shot picture\nclick 300 300\nwait 300\nclick 300 300\nwait 500\n");
    EXPECT_TRUE(shows_message(r.shot("save"), "Could not create file!"));
    EXPECT_TRUE(shows_message(r.shot("load"), "Could not read file!"));
    EXPECT_TRUE(shows_message(r.shot("picture"), "Could not create file!"));
}

// A printer command that ends at once or never reads, a file that cannot be written: the dialog says the printer is not ready,
// Esc ends the job, the title leaves normally and the command does not outlive it.
TEST_P(Commands, APrinterThatIsNotReadySaysSoAndEscEndsTheJob) {
    for (const char* command : {"false", "sleep 30", ""}) {
        SCOPED_TRACE(command);
        EditorRun r(GetParam());
        const std::string pid_file = r.root + "/printer.pid";
        // "": a file that cannot be written.
        r.host_options = {*command ? std::string("--lpt1=|echo $$ > ") + pid_file + "; exec " + command
                                   : "--lpt1=" + r.root + "/no-such-folder/print.prn"};
        write_bytes(r.c + "/VANTINST/vantapol.cfg", std::string(GetParam() == 256 ? "SVGA = YES\r\n" : "") +
                                                        "PAGES = 2\r\nFEED = AUTO\r\nLPT = 0\r\n");
        RunResult res = run_in_editor(r, pick(0, 0) + place(200, 200) + kEsc + button("Stereogram") +
                                             "move 130 155\nwait 100\nclick 130 155\nwait 500\nclick 225 463\nwait 800\n" +
                                             "click 245 328\nmove 600 30\nwait 3000\nshot notready\nkey 27\nwait 1000\nshot aborted\n" +
                                             "click 395 328\nwait 800\nclick 300 300\nwait 500\n");
        EXPECT_NE(res.err.find(*command ? "LPT1 (|echo" : "LPT1 (/"), std::string::npos) << res.err;
        // Two lines in the status frame.
        EXPECT_TRUE(shows_text(r.shot("notready"), "Printer not ready.", 170 + 150 - 4 * 18, 70 + 275, kBlack));
        EXPECT_TRUE(shows_text(r.shot("notready"), "Press Esc to cancel.", 170 + 150 - 4 * 20, 70 + 285, kBlack));
        EXPECT_TRUE(shows_text(r.shot("aborted"), "Printing aborted.", 170 + 150 - 4 * 17, 70 + 282, kBlack));
        if (!*command) continue;
        const int pid = std::atoi(read_bytes(pid_file).c_str());
        ASSERT_GT(pid, 0);
        EXPECT_NE(kill(pid, 0), 0);  // gone, and reaped
    }
}

// Headless, a slow printer command is waited for in real time: the script's clock stays put, so
// the job completes before the script goes on, and its later clicks reach the dialog.
TEST_P(Commands, ASlowPrinterCommandGetsTheWholeJobBeforeTheScriptGoesOn) {
    std::string printed[2];
    for (int slow = 0; slow < 2; ++slow) {
        EditorRun r(GetParam());
        const std::string out = r.root + "/printed.prn";
        r.host_options = {slow ? "--lpt1=|sleep 0.7; cat > " + out : "--lpt1=" + out};
        write_bytes(r.c + "/VANTINST/vantapol.cfg", std::string(GetParam() == 256 ? "SVGA = YES\r\n" : "") +
                                                        "PAGES = 2\r\nFEED = AUTO\r\nLPT = 0\r\n");
        run_in_editor(r, pick(0, 0) + place(200, 200) + kEsc + button("Stereogram") +
                             "move 130 155\nwait 100\nclick 130 155\nwait 500\nclick 225 463\nwait 800\n" +
                             "click 245 328\nmove 600 30\nwait 2000\nshot done\n" +
                             "click 395 328\nwait 800\nclick 300 300\nwait 500\n");
        // The job is done, and says where it went (the slow command's text runs to two lines).
        const std::string done = "Sent to printed.prn";
        if (!slow) {
            EXPECT_TRUE(shows_text(r.shot("done"), done, 170 + 150 - 4 * int(done.size()), 70 + 282, kBlack));
        }
        printed[slow] = read_bytes(out);
    }
    EXPECT_GT(printed[0].size(), 50000u);
    EXPECT_TRUE(printed[1] == printed[0]);  // the slow command got the whole job
}

TEST_P(Commands, PrintOpensThePrintDialogAndPutsTheStereogramBack) {
    EditorRun r(GetParam());
    run_in_editor(r, pick(0, 0) + place(200, 200) + kEsc + button("Stereogram") + "move 130 155\nwait 100\n" +
                         "click 130 155\nwait 500\nmove 600 30\nwait 100\nshot result\nclick 225 463\nwait 800\n" +
                         "shot print\nclick 395 328\nwait 800\nmove 600 30\nwait 100\nshot after\nclick 300 300\nwait 500\n");
    Shot result = r.shot("result"), print = r.shot("print"), after = r.shot("after");
    int differs_in_dialog = 0, differs_after = 0;
    for (int y = 70; y < 330; ++y)
        for (int x = 170; x < 390; ++x) {
            differs_in_dialog += !(print.at(x, y) == result.at(x, y));
            differs_after += !(after.at(x, y) == result.at(x, y));
        }
    EXPECT_GT(differs_in_dialog, 10000);
    EXPECT_EQ(differs_after, 0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, Commands, ::testing::Values(256, 16));

}  // namespace
