// The list picker, the file name dialog, the overwrite question and the text fields, driven by scripts.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display/dialogs.h"
#include "display/widgets.h"
#include "display_fixture.h"
#include "platform/dos.h"
#include "core/settings.h"
#include "support/host_files.h"

namespace {

// Typed text as script lines, in bursts the 16-key buffer can hold.
std::string type_keys(const std::string& text) {
    std::string script;
    // Ten characters go into each burst and the wait gives the field time to read them: 41
    // characters make five bursts, the last with a single key. Empty text gives an empty script.
    for (size_t i = 0; i < text.size(); i += 10) script += "type " + text.substr(i, 10) + "\nwait 300\n";
    return script;
}

// --- list picker ---

char g_titles[30][32];

void make_titles() {
    // All 30 titles are filled in whatever count a test passes on, so a picker that read past its
    // count would find real text there.
    for (int i = 0; i < 30; ++i) snprintf(g_titles[i], sizeof g_titles[i], "Title %d", i + 1);
}

// The first row starts 48 below the panel's top and each row is 12 high; the 5 lands inside the
// row. With top 40, row 3 gives 40 + 48 + 36 + 5 = 129.
int row_middle(int top, int row) { return top + 48 + 12 * row + 5; }

std::string click_row(int row, int top = 40) { return "click 300 " + std::to_string(row_middle(top, row)) + "\n"; }

void expect_row(int row, int colour, int top = 40) {
    char line[48];
    snprintf(line, sizeof line, "%d. %s", row + 1, g_titles[row]);
    // Rows count from 0 and numbers from 1, so row 9 is the first with two digits. It starts one
    // character of 8 pixels further left, which keeps the dots in one column.
    expect_text(line, row < 9 ? 228 : 220, top + 48 + 12 * row, colour, LIGHT, 428);
}

int pick(const std::string& script, int count, int cancel, int top = 40) {
    // The script has to be loaded before the picker opens, because the call below returns only
    // once a click has ended it. What the picker drew is still on the screen afterwards, and the
    // tests read their pixels from that.
    start_display(script);
    make_titles();
    return pick_from_list(g_titles, count, "Select a stereogram...", top, cancel);
}

TEST(PickFromList, PanelEndsAt300BelowFifteenEntriesElse404) {
    // 14 and 15 are the two sides of the switch in height; 1 and 30 show that each height holds
    // further out as well.
    const struct {
        int count, bottom;
    } cases[] = {{14, 300}, {15, 404}, {1, 300}, {30, 404}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(pick(click_row(0), c.count, 0), 0);
        EXPECT_EQ(px(300, c.bottom), BLACK);
        EXPECT_EQ(px(300, c.bottom + 1), BACKDROP);
        EXPECT_EQ(px(300, c.bottom - 11), WHITE);  // the rows' sunken panel ends 10 higher
        // The sides at x 200 and 440 and the top at y 40 are the same for every count; only the
        // bottom edge moves.
        EXPECT_EQ(px(200, 100), BLACK);
        EXPECT_EQ(px(440, 100), BLACK);
        EXPECT_EQ(px(300, 40), BLACK);
    }
}

TEST(PickFromList, RowsNumberedFromOneTheTenthEightPixelsLeft) {
    EXPECT_EQ(pick(click_row(0), 15, 0), 0);
    expect_row(0, WHITE);  // the chosen row stays highlighted
    // Fifteen entries take this loop over both text positions, x 228 up to row 8 and x 220 from
    // row 9.
    for (int row = 1; row < 15; ++row) expect_row(row, BLACK);
}

TEST(PickFromList, HeadingShadowedToTheRight) {
    EXPECT_EQ(pick(click_row(0), 3, 0), 0);
    const char* heading = "Select a stereogram...";
    // Characters are 8 pixels wide, so half the text is 4 pixels per character: 22 characters
    // start at 320 - 88 = 232, centred on x 320.
    const int x = 320 - 4 * int(strlen(heading));
    const Block seen = grab(211, 51, 429, 71);
    expect_block_drawn_as(seen, LIGHT, [&] {
        // Black goes down first, one pixel to the right at y 60 and again at 59; white comes last
        // so that it wins where they overlap. Another order would leave black over the letters.
        set_pen(PEN_REPLACE, BLACK);
        draw_text(heading, x + 1, 60);
        draw_text(heading, x + 1, 59);
        set_pen(PEN_REPLACE, WHITE);
        draw_text(heading, x, 59);
    });
}

TEST(PickFromList, OnlyTheRowsThatFitAreDrawnAndOffered) {
    // Top 40: 25 rows, the last at y 376; a 26th would sit at 388 on the panel's edge.
    EXPECT_EQ(pick(click_row(24), 30, 1), 24);
    expect_row(24, WHITE);
    // This strip is where the first lines of a 26th row would fall (40 + 48 + 25 * 12 = 388), so a
    // single pixel of its text would break the even light grey.
    const Block below = grab(212, 388, 428, 391);
    for (uint8_t p : below.pixels) ASSERT_EQ(p, LIGHT);
    // There are 30 entries, but y 392 belongs to a row that was not drawn, so the click counts as
    // a miss and, with cancel allowed, gives -1 instead of 25.
    EXPECT_EQ(pick("click 300 392\n", 30, 1), -1);
}

TEST(PickFromList, HighlightFollowsThePointer) {
    // The pointer rests on row 0 (y 93), on row 1 (y 105), then left of the panel, and finally row
    // 3 is clicked. The waits let the picker see each stop; rows 0 and 1 must be black again at
    // the end.
    EXPECT_EQ(pick("move 300 93\nwait 100\nmove 300 105\nwait 100\nmove 100 100\nwait 100\n" + click_row(3), 10, 0),
              3);
    for (int row : {0, 1, 2, 4}) expect_row(row, BLACK);
    expect_row(3, WHITE);
    EXPECT_EQ(g_pointer.show_count, -1);
    EXPECT_EQ(g_pointer.drawn_x, -1);
}

TEST(PickFromList, CancelRules) {
    // Without cancel a miss is ignored and the picker waits on, so those scripts add a second
    // click on a real row, and its number as the result proves the first click did nothing. With
    // cancel the miss alone ends the pick. In the last case the click is at y 20 + 48 + 48 + 5 =
    // 121, which would be row 2 if the rows still hung from top 40.
    const struct {
        const char* what;
        std::string script;
        int count, cancel, top, expected;
    } cases[] = {
        {"no cancel: a click outside does nothing", "click 100 100\nwait 100\n" + click_row(2), 10, 0, 40, 2},
        {"no cancel: nor on the heading", "click 300 60\nwait 100\n" + click_row(0), 10, 0, 40, 0},
        {"no cancel: nor below the last entry", click_row(5) + "wait 100\n" + click_row(1), 3, 0, 40, 1},
        {"cancel: outside gives -1", "click 100 100\n", 10, 1, 40, -1},
        {"cancel: the heading gives -1", "click 300 60\n", 10, 1, 40, -1},
        {"cancel: below the last entry gives -1", click_row(5), 3, 1, 40, -1},
        {"cancel: a row is still chosen", click_row(2), 10, 1, 40, 2},
        {"top 20: the rows move up with it", click_row(4, 20), 10, 0, 20, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pick(c.script, c.count, c.cancel, c.top), c.expected);
    }
}

// A press made in the poll that brings the pointer onto a row (a fast mouse, tap-to-click, a
// touch screen) chooses that row, never the row the pointer came from nor a cancel.
TEST(PickFromList, APressAsThePointerLandsChoosesTheRowUnderIt) {
    const struct {
        const char* what;
        std::string from;
        int cancel;
    } cases[] = {
        {"from outside, cancel allowed", "move 100 100\n", 1},
        {"from outside, no cancel", "move 100 100\n", 0},
        {"from another row, cancel allowed", "move 300 " + std::to_string(row_middle(40, 0)) + "\n", 1},
        {"from another row, no cancel", "move 300 " + std::to_string(row_middle(40, 0)) + "\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The wait lets the picker take in the starting position before the click moves and
        // presses at once. A picker that judged the press by the old position would return 0 from
        // row 0, or -1 from outside when cancel is allowed.
        EXPECT_EQ(pick(c.from + "wait 100\n" + click_row(3), 10, c.cancel), 3);
        expect_row(3, WHITE);
        // Row 0 was highlighted in the last two cases, and must be drawn black again even though
        // the press ends the pick at once.
        expect_row(0, BLACK);
    }
}

// --- the file name dialog ---

enum { DX = 120, DY = 150 };

void start_dialog(const std::string& script) {
    start_display(script);
    // These lines overwrite dest_path and media on each call, so a test that needs other values
    // has to set them after start_dialog, not before.
    snprintf(g_settings.dest_path, sizeof g_settings.dest_path, "C:\\VANTINST");
    g_settings.media = 0;
    dos_mkdir("C:\\VANTINST\\OUT");
}

TEST(AskFileName, ExtensionAndPathRules) {
    // The extension passed in replaces the last dot and what follows it, so X.Y.Z becomes X.Y.bmp
    // and PIC. becomes PIC.bmp. A dot that opens the name or directly follows another dot cuts
    // nothing: .HIDDEN and A..B just get .bmp added. Names with a drive stay where they point; the
    // plain ones go into the out folder under dest_path.
    const struct {
        const char* typed;
        const char* path;
    } cases[] = {
        {"PICTURE", "C:\\VANTINST\\out\\PICTURE.bmp"},
        {"A:PIC.TXT", "A:PIC.bmp"},
        {".HIDDEN", "C:\\VANTINST\\out\\.HIDDEN.bmp"},
        {"A..B", "C:\\VANTINST\\out\\A..B.bmp"},
        {"pic.gif", "C:\\VANTINST\\out\\PIC.bmp"},
        {"PIC.", "C:\\VANTINST\\out\\PIC.bmp"},
        {"C:\\VANTINST\\X.Y.Z", "C:\\VANTINST\\X.Y.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        start_dialog("wait 20\n" + type_keys(c.typed) + "key 13\n");
        char path[ASK_FILE_PATH_MAX] = "unchanged";
        EXPECT_EQ(ask_file_name(DX, DY, path, ".bmp", 0, 0), 1);
        EXPECT_STREQ(path, c.path);
    }
}

TEST(AskFileName, DrawsThePathAndTheTypedNameUpperCase) {
    start_dialog("wait 20\ntype my_pic\nwait 300\nkey 13\n");
    char path[ASK_FILE_PATH_MAX];
    // With the fifth argument 0 the dialog is left standing after the answer, which is why its
    // pixels can be read below; with 1 the background is put back.
    ASSERT_EQ(ask_file_name(DX, DY, path, ".dat", 0, 0), 1);
    EXPECT_STREQ(path, "C:\\VANTINST\\out\\MY_PIC.dat");
    expect_text("C:\\VANTINST\\out", DX + 18, DY + 39, BLACK, LIGHT, DX + 388);
    expect_text("MY_PIC", DX + 18, DY + 75, WHITE, BLACK, DX + 388);
    // The next four checks pin two opposite corners of the black field and of the frame around it,
    // dark at the upper left and white at the lower right, the look of a sunken field.
    EXPECT_EQ(px(DX + 12, DY + 72), BLACK);
    EXPECT_EQ(px(DX + 388, DY + 86), BLACK);
    EXPECT_EQ(px(DX + 10, DY + 70), DARK);
    EXPECT_EQ(px(DX + 390, DY + 88), WHITE);
    EXPECT_EQ(px(DX, DY + 50), BLACK);
}

TEST(AskFileName, EscapeOrEmptyCancelAndPutTheBackgroundBack) {
    // Three ways to cancel: Esc with text typed, Enter on nothing, and Enter after backspace has
    // removed the only letter.
    for (const char* script : {"wait 20\ntype AB\nwait 200\nkey 27\n", "wait 20\nkey 13\n",
                               "wait 20\ntype A\nwait 100\nkey 8\nwait 100\nkey 13\n"}) {
        SCOPED_TRACE(script);
        start_dialog(script);
        set_pen(PEN_REPLACE, 12);
        // The coloured block begins under the dialog and runs out past its right side, so painting
        // plain backdrop instead of the saved pixels would show up as a difference.
        fill_rect(DX + 50, DY + 50, DX + 450, DY + 90);
        const Block before = grab_screen();
        char path[ASK_FILE_PATH_MAX] = "unchanged";
        EXPECT_EQ(ask_file_name(DX, DY, path, ".bmp", 1, 0), 0);
        const Block after = grab_screen();
        EXPECT_TRUE(after == before) << first_difference(after, before);
        // The caller's buffer is written only when there is an answer; after a cancel it must hold
        // what it held before.
        EXPECT_STREQ(path, "unchanged");
    }
}

TEST(AskFileName, KeptBackgroundComesBackAfterAnAnswerToo) {
    start_dialog("wait 20\ntype NEW\nwait 200\nkey 13\n");
    const Block before = grab_screen();
    char path[ASK_FILE_PATH_MAX];
    EXPECT_EQ(ask_file_name(DX, DY, path, ".bmp", 1, 1), 1);  // no such file: no question
    EXPECT_TRUE(grab_screen() == before);
}

TEST(AskFileName, ALongPathShowsItsTailInTheFieldAndNothingStaysBehind) {
    const std::string dest = "C:\\VANTINST\\A_VERY_LONG_FOLDER_NAME\\ANOTHER_LONG_ONE\\AND_MOR";
    ASSERT_EQ(dest.size(), 60u);
    for (int keep = 0; keep <= 1; ++keep) {
        SCOPED_TRACE(keep);
        start_dialog("wait 20\ntype NEW\nwait 200\nkey 13\n");
        // Set after start_dialog, which puts its own short folder into dest_path.
        snprintf(g_settings.dest_path, sizeof g_settings.dest_path, "%s", dest.c_str());
        set_pen(PEN_REPLACE, 12);
        fill_rect(0, 0, 639, 479);
        const Block before = grab_screen();
        char path[ASK_FILE_PATH_MAX];
        EXPECT_EQ(ask_file_name(DX, DY, path, ".bmp", keep, 0), 1);
        // Only the display shortens the folder: the returned path keeps all 60 characters of it.
        EXPECT_EQ(std::string(path), dest + "\\out\\NEW.bmp");
        if (keep) {
            EXPECT_TRUE(grab_screen() == before) << first_difference(grab_screen(), before);
            continue;
        }
        const std::string line = dest + "\\out";
        // The line is 60 + 4 = 64 characters, or 512 pixels, too wide for the field. Three dots
        // and the last 43 characters make 46, or 368 pixels, and from DX + 18 they end just short
        // of DX + 388.
        const std::string shown = "..." + line.substr(line.size() - 43);
        expect_text(shown.c_str(), DX + 18, DY + 39, BLACK, LIGHT, DX + 388);
        for (int x = DX + 401; x < 640; ++x) ASSERT_EQ(px(x, DY + 40), 12) << x;  // nothing past the dialog
    }
}

// --- the overwrite question ---

void make_file(const char* path) {
    DosFile* f = dos_open(path, "wb");
    // ASSERT_NE on failure leaves this helper only, not the test that called it; it does keep the
    // two calls below from getting a null file.
    ASSERT_NE(f, nullptr) << path;
    dos_puts("x", f);
    dos_close(f);
}

// wait_click first waits for a release: a click must come after the question has looked once.
std::string click_at(int x, int y) {
    return "wait 20\nclick " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

TEST(AskOverwrite, NoSuchFileGoesAheadWithoutDrawing) {
    // The empty script holds no click that could answer, so the call has to return 1 without
    // putting the question.
    start_dialog("");
    const Block before = grab_screen();
    EXPECT_EQ(ask_overwrite(DX, DY, "C:\\VANTINST\\out\\NONE.bmp"), 1);
    EXPECT_TRUE(grab_screen() == before);
}

TEST(AskOverwrite, ClicksOnlyCountInsideTheButtonsTopRows) {
    // In the two "lowest rows" cases the closing click picks the other button, so an earlier click
    // wrongly accepted would turn the result round. Yes counts from (DX + 100, DY + 46) to (DX +
    // 170, DY + 70), both corners included; No still counts at (DX + 300, DY + 70).
    const struct {
        const char* what;
        std::string script;
        int expected;
    } cases[] = {
        {"Yes", click_at(DX + 130, DY + 60), 1},
        {"No", click_at(DX + 260, DY + 60), 0},
        {"lowest rows of Yes ignored", click_at(DX + 130, DY + 71) + click_at(DX + 130, DY + 75) +
                                           click_at(DX + 260, DY + 50), 0},
        {"lowest rows of No ignored", click_at(DX + 260, DY + 73) + click_at(DX + 100, DY + 46), 1},
        {"beside the buttons ignored", click_at(DX + 171, DY + 60) + click_at(DX + 229, DY + 60) +
                                           click_at(DX + 300, DY + 70), 0},
        {"Yes's far corner counts", click_at(DX + 170, DY + 70), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_dialog(c.script);
        // Made in capitals and asked for as out\EXISTS.bmp: the file must be found whatever the
        // case. It can only be made after start_dialog, which creates the OUT folder.
        make_file("C:\\VANTINST\\OUT\\EXISTS.BMP");
        EXPECT_EQ(ask_overwrite(DX, DY, "C:\\VANTINST\\out\\EXISTS.bmp"), c.expected);
        EXPECT_EQ(g_pointer.show_count, -1);
    }
}

TEST(AskOverwrite, DrawsTheQuestionOverTheDialog) {
    start_dialog(click_at(DX + 260, DY + 60));
    make_file("C:\\VANTINST\\OUT\\EXISTS.BMP");
    ASSERT_EQ(ask_overwrite(DX, DY, "C:\\VANTINST\\out\\EXISTS.bmp"), 0);
    // The question is called here without the file name dialog under it, so the pixels just
    // outside its panel are plain backdrop and show exactly where the panel ends.
    EXPECT_EQ(px(DX + 8, DY + 8), LIGHT);
    EXPECT_EQ(px(DX + 392, DY + 92), LIGHT);
    EXPECT_EQ(px(DX + 7, DY + 8), BACKDROP);
    EXPECT_EQ(px(DX + 393, DY + 92), BACKDROP);
    // Both buttons raised again after the press, labels centred.
    EXPECT_EQ(px(DX + 101, DY + 60), WHITE);
    EXPECT_EQ(px(DX + 231, DY + 60), WHITE);
    EXPECT_EQ(px(DX + 101, DY + 46), BLACK);
    // Yes is 24 pixels wide and starts at 123, so its middle is 135, halfway between 100 and 170;
    // No is 16 wide from 257, with its middle at 265.
    expect_text("Yes", DX + 123, DY + 57, BLACK, LIGHT, DX + 160);
    expect_text("No", DX + 257, DY + 57, BLACK, LIGHT, DX + 290);
}

TEST(AskOverwrite, DriveAndFolderComeBack) {
    const std::string a = make_temp_folder("a");
    for (int media : {0, 1}) {
        SCOPED_TRACE(media);
        start_dialog(click_at(DX + 130, DY + 60));
        g_settings.media = media;
        ASSERT_EQ(dos_map_drive('A', a), 1);
        dos_mkdir("C:\\VANTAPOL");
        // The root is made current first, so the check at the end shows where the question leaves
        // the program: in dest_path's folder with media 0 and in \VANTAPOL with media 1, neither
        // of them the folder it began in.
        ASSERT_EQ(dos_chdir("C:\\"), 1);
        make_file("A:\\PIC.BMP");
        const int drive = dos_get_drive();
        ASSERT_EQ(drive, 3);
        EXPECT_EQ(ask_overwrite(DX, DY, "a:\\pic.bmp"), 1);
        EXPECT_EQ(dos_get_drive(), drive);
        char cwd[128];
        ASSERT_EQ(dos_getcwd(3, cwd, sizeof cwd), 1);
        EXPECT_EQ(strcasecmp(cwd, media ? "\\VANTAPOL" : "\\VANTINST"), 0) << cwd;
        dos_unmap_all();
    }
}

// --- the text field ---

struct FieldCase {
    const char* what;
    std::string keys;
    const char* text;
    // 1 is Enter with text in the field, 0 Enter with none, -1 Esc.
    int result;
};

TEST(EditTextField, KeysAndResults) {
    const FieldCase cases[] = {
        {"lower case shows upper", "type abc\nkey 13\n", "ABC", 1},
        {"outside the set ignored", "type a#b c~\nkey 13\n", "ABC", 1},
        {"the set itself", "type A:\\X.Y_Z09\nkey 13\n", "A:\\X.Y_Z09", 1},
        {"Delete is backspace", "type AB\nkey 0 83\nkey 13\n", "A", 1},
        {"other extended keys ignored", "type A\nkey 0 59\nkey 0 75\nkey 0 72\nkey 13\n", "A", 1},
        {"backspace past empty", "type AB\nkey 8\nkey 8\nkey 8\nkey 13\n", "", 0},
        {"enter on empty", "key 13\n", "", 0},
        {"escape empties", "type AB\nkey 27\n", "", -1},
        {"keys typed before the field opens are flushed", "", "B", 1},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The other scripts wait first, so their keys arrive once the field is open. The case
        // without keys sends 65, a capital A, at once and B only after a wait; B alone in the
        // result shows that the early key was thrown away.
        const std::string script = c.keys.empty() ? "key 65\nwait 30\ntype B\nkey 13\n" : "wait 20\n" + c.keys;
        start_display(script);
        char buffer[40];
        // The field starts empty whatever the buffer holds, so none of this text may appear in a
        // result. The two option fields further down do the opposite and edit the text they are
        // given.
        strcpy(buffer, "junk");
        EXPECT_EQ(edit_text_field(buffer, 40, 100, 100, WHITE, BLACK, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._\\:"),
                  c.result);
        EXPECT_STREQ(buffer, c.text);
        if (c.result == 1) expect_text(c.text, 100, 100, WHITE, BLACK, 100 + 320);
    }
}

TEST(EditTextField, FortiethCharacterRefused) {
    const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZQ";  // 41 characters
    start_display("wait 20\n" + type_keys(typed) + "key 13\n");
    char buffer[40];
    EXPECT_EQ(edit_text_field(buffer, 40, 20, 100, WHITE, BLACK, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), 1);
    // A length of 40 includes the closing zero, so 39 characters fit: the text ends in WXY, while
    // the Z and Q after it are dropped and Enter still gives 1.
    EXPECT_STREQ(buffer, typed.substr(0, 39).c_str());
    EXPECT_EQ(px(20 + 320, 100), BLACK);  // the field is 8 x length wide, inclusive
    EXPECT_EQ(px(20 + 321, 100), BACKDROP);
}

// --- the options screen's fields ---

void draw_options_field(int x1, int y1, int x2, int y2) {
    // The light surface goes down first, since it would otherwise cover the frame. The frame lies
    // one pixel outside the given rectangle, so the tests can tell whether a field painted beyond
    // its own area.
    set_pen(PEN_REPLACE, LIGHT);
    fill_rect(x1 - 20, y1 - 20, x2 + 20, y2 + 20);
    draw_sunken_frame(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
}

struct KeptCase {
    const char* what;
    const char* start;
    std::string keys;
    const char* text;
};

TEST(WindowsPathField, EditsTheKeptText) {
    // Esc is ignored here, where edit_text_field cancels on it. The last case starts with 28
    // characters, so 1 and 2 bring it to thirty and 3 is refused; in the case before it, # and *
    // are outside the set and drop out.
    const KeptCase cases[] = {
        {"appends upper case", "C:\\WINDOWS", "type \\sub\n", "C:\\WINDOWS\\SUB"},
        {"Delete and backspace remove", "C:\\WINDOWS", "key 0 83\nkey 8\nkey 0 83\n", "C:\\WIND"},
        {"Esc and other extended keys mean nothing", "C:\\WIN", "key 27\nkey 0 59\nkey 0 77\n", "C:\\WIN"},
        {"its own set", "C:", "type ;:+=_-!\\.,#*9\n", "C:;:+=_-!\\.,9"},
        {"thirty at most", "C:\\ABCDEFGHIJKLMNOPQRSTUVWXY", "type 123\n", "C:\\ABCDEFGHIJKLMNOPQRSTUVWXY12"},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Enter ends the field, so each script closes with it, after a wait that lets the earlier
        // keys be read.
        start_display("wait 20\n" + c.keys + "wait 300\nkey 13\n");
        draw_options_field(225, 326, 509, 342);
        char buffer[80];
        strcpy(buffer, c.start);
        EXPECT_EQ(edit_windows_path_field(buffer, 230, 330), 1);
        EXPECT_STREQ(buffer, c.text);
        // After Enter: light grey again with the text as shadow text.
        expect_block_drawn_as(grab(225, 326, 509, 342), LIGHT, [&] { draw_shadow_text(buffer, 230, 330); });
        EXPECT_EQ(px(224, 325), DARK);
        EXPECT_EQ(px(510, 343), WHITE);
    }
}

TEST(WallpaperNameField, EditsTheKeptText) {
    // Eight characters are the limit. Typed letters become capitals, but the opening text is not
    // converted: VantPapr loses its r and keeps its small letters. In the last case the first
    // Enter meets an empty name and is ignored, so the x still gets in and the Enter added by the
    // loop ends the field.
    const KeptCase cases[] = {
        {"a ninth character is ignored", "VANTPAPR", "type x\n", "VANTPAPR"},
        {"Delete then a letter", "VANTPAPR", "key 0 83\ntype z\n", "VANTPAPZ"},
        {"the opening name keeps its case", "VantPapr", "key 8\ntype !\n", "VantPap!"},
        {"no dots or backslashes", "WALL", "type .\\:_1\n", "WALL_1"},
        {"Enter on no name is refused until there is one", "AB", "key 8\nkey 8\nkey 13\nwait 100\ntype x\n", "X"},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        start_display("wait 20\n" + c.keys + "wait 300\nkey 13\n");
        draw_options_field(225, 366, 319, 382);
        char buffer[16];
        strcpy(buffer, c.start);
        EXPECT_EQ(edit_wallpaper_name_field(buffer, 230, 370), 1);
        EXPECT_STREQ(buffer, c.text);
        expect_block_drawn_as(grab(225, 366, 319, 382), LIGHT, [&] { draw_shadow_text(buffer, 230, 370); });
        EXPECT_EQ(px(224, 365), DARK);
        EXPECT_EQ(px(320, 383), WHITE);
    }
}


TEST(WallpaperNameField, WhileEditingWhiteTextAndUnderscoreOnBlack) {
    // The picture has to be taken while the field is open, because Enter replaces the white text
    // on black with shadow text on grey.
    start_display("wait 20\ntype ab\nwait 100\nshot editing\nwait 100\nkey 13\n");
    draw_options_field(225, 366, 319, 382);
    char buffer[16] = "NAME";
    ASSERT_EQ(edit_wallpaper_name_field(buffer, 230, 370), 1);
    int w = 0, h = 0;
    std::vector<unsigned char> shot;
    if (!read_png_rgb(host_options().shots + "/editing.png", &w, &h, &shot)) shot.clear();
    // The size is checked before the loops, which index the shot as 640 pixels a row with three
    // bytes each.
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);

    // The expected view is drawn by hand over the same screen after the field has closed, so the
    // frame around it is the one from draw_options_field. It is then converted to RGB to match the
    // shot, and only the field and about ten pixels around it are compared.
    set_pen(PEN_REPLACE, BLACK);
    fill_rect(225, 366, 319, 382);
    set_pen(PEN_REPLACE, WHITE);
    draw_text("NAMEAB_", 230, 370);
    std::vector<uint8_t> expected(640 * 480 * 3);
    framebuffer_to_rgb(framebuffer(), expected.data());
    for (int y = 360; y <= 390; ++y)
        for (int x = 215; x <= 330; ++x)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(shot[(y * 640 + x) * 3 + k], expected[(y * 640 + x) * 3 + k]) << x << "," << y;
}

}  // namespace
