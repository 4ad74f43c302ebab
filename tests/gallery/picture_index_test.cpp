// The index files: quoted fields, kinds, the end marker, the limits, lines that are not entries.
#include <gtest/gtest.h>

#include <string>

#include "gallery/picture_index.h"
#include "platform/dos.h"
#include "support/headless_host.h"

namespace {

// One line and what parse_index_line must make of it: 1 for an entry, 0 for no entry, -1 for the
// end marker. The last three fields count only when the result is 1.
struct LineCase {
    const char* line;
    // With 1, a line of just four quotes is still a plain entry, but a fifth quote without a sixth
    // spoils it. With 0, whatever follows the fourth quote is ignored.
    int with_kind;
    int result;
    const char* title;
    const char* stem;
    int kind;
};

TEST(IndexLine, FieldsKindsAndLinesThatAreNotEntries) {
    const LineCase cases[] = {
        {"\"Cats in the dark\" \"a_cats_d\" \"floater\"", 1, 1, "Cats in the dark", "a_cats_d", KIND_FLOATER},
        {"\"Cats in the dark\" \"a_cats_d\"", 1, 1, "Cats in the dark", "a_cats_d", KIND_PLAIN},
        {"\"Cats in the dark\" \"a_cats_d\" \"Floater\"", 1, 1, "Cats in the dark", "a_cats_d", KIND_PLAIN},
        {"\"Drive\" \"drive\" \"border\"", 1, 1, "Drive", "drive", KIND_BORDER},
        {"\"Drive\" \"drive\" \"borders\"", 1, 1, "Drive", "drive", KIND_PLAIN},
        {"\"Drive\" \"drive\" \"\"", 1, 1, "Drive", "drive", KIND_PLAIN},
        // Text outside the quotes is ignored, and so is anything after the sixth quote.
        {"x\"Drive\"--\"drive\"  ,\"border\" \"more\"", 1, 1, "Drive", "drive", KIND_BORDER},
        // The animation index has no kind field.
        {"\"Spin\" \"spin\" \"floater\"", 0, 1, "Spin", "spin", KIND_PLAIN},
        {"\"Spin\" \"spin\" \"floater", 0, 1, "Spin", "spin", KIND_PLAIN},
        // Too long: cut at 31 and 9 characters.
        {"\"A title of exactly thirty-two ch\" \"abcdefghij\"", 1, 1, "A title of exactly thirty-two c", "abcdefghi",
         KIND_PLAIN},
        {"\"\" \"\"", 1, 1, "", "", KIND_PLAIN},
        // Too few quotes.
        {"\"Drive\" \"drive", 1, 0, nullptr, nullptr, 0},
        {"\"Drive\"", 1, 0, nullptr, nullptr, 0},
        {"\"Drive", 1, 0, nullptr, nullptr, 0},
        {"Drive drive", 1, 0, nullptr, nullptr, 0},
        {"\"Drive\" \"drive\" \"border", 1, 0, nullptr, nullptr, 0},
        // The end marker, alone or with anything after it; case matters.
        {"\"<<END>>\"", 1, -1, nullptr, nullptr, 0},
        {"\"<<END>>\" \"stem\" \"floater\"", 0, -1, nullptr, nullptr, 0},
        {"\"<<end>>\" \"stem\"", 1, 1, "<<end>>", "stem", KIND_PLAIN},
        {"\" <<END>>\" \"stem\"", 1, 1, " <<END>>", "stem", KIND_PLAIN},
    };
    for (const LineCase& c : cases) {
        // The outputs start with values that no case expects, so a parser that returns 1 without
        // filling them in fails the comparisons.
        char title[PICTURE_TITLE_SIZE] = "untouched";
        char stem[PICTURE_STEM_SIZE] = "untouched";
        int kind = 99;
        EXPECT_EQ(parse_index_line(c.line, c.with_kind, title, stem, &kind), c.result) << c.line;
        // The expected strings are null for the other results, so there is nothing to compare.
        if (c.result != 1) continue;
        EXPECT_STREQ(title, c.title) << c.line;
        EXPECT_STREQ(stem, c.stem) << c.line;
        EXPECT_EQ(kind, c.kind) << c.line;
    }
}

// Binary mode keeps the line ends as the test wrote them. A failed ASSERT leaves only this helper,
// and the calling test goes on.
void write_dos_file(const char* path, const std::string& text) {
    DosFile* f = dos_open(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    dos_write(text.data(), 1, text.size(), f);
    dos_close(f);
}

// Numbers run from 0, so entry_lines(1, "border") gives "Title 0" "stem0" "border". Without a kind
// the third field is left out altogether.
std::string entry_lines(int count, const char* kind = nullptr) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += "\"Title " + std::to_string(i) + "\" \"stem" + std::to_string(i) + "\"";
        if (kind) s += std::string(" \"") + kind + "\"";
        s += "\r\n";
    }
    return s;
}

class IndexFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The host has to be up before any dos_ call, and the folders must exist before a test
        // writes its index files into them.
        start_headless_host();
        dos_mkdir("ograms");
        dos_mkdir("anims");
    }
    void TearDown() override { host_stop(); }
};

TEST_F(IndexFile, KeepsTheFirst64Entries) {
    write_dos_file("ograms\\gramindx.txt", entry_lines(70) + "\"<<END>>\"\r\n");
    load_index_files();
    // Entries 64 to 69 are dropped and the earlier ones stay, so the last one kept is number 63.
    ASSERT_EQ(g_stereogram_index.count, 64);
    EXPECT_STREQ(g_stereogram_index.title[63], "Title 63");
    EXPECT_STREQ(g_stereogram_index.stem[63], "stem63");
}

TEST_F(IndexFile, EndsAtTheMarkerOrAtTheEndOfTheFile) {
    write_dos_file("ograms\\gramindx.txt", entry_lines(3, "floater") + "\"<<END>>\"\r\n" + entry_lines(2));
    write_dos_file("anims\\animindx.txt", entry_lines(5));  // no marker, no final line break
    load_index_files();
    // Were the lines after the marker read as well, this would be 5.
    EXPECT_EQ(g_stereogram_index.count, 3);
    EXPECT_EQ(g_stereogram_index.kind[2], KIND_FLOATER);
    EXPECT_EQ(g_animation_index.count, 5);
    EXPECT_STREQ(g_animation_index.stem[4], "stem4");
}

TEST_F(IndexFile, BlankLinesAndLinesWithoutTheirFieldsAreSkipped) {
    write_dos_file("ograms\\gramindx.txt",
                   "\r\n   \r\n\"One\" \"one\"\r\n\"Broken\" \"bro\r\n\t\"Two\" \"two\" \"border\"\r\n"
                   "\"Half a kind\" \"half\" \"flo\r\n\"<<END>>\"\r\n");
    load_index_files();
    // Skipped lines leave no gap, so "Two" lands at 1. The open quote of "Broken" must not run on
    // into the next line, or "Two" would be lost with it.
    ASSERT_EQ(g_stereogram_index.count, 2);
    EXPECT_STREQ(g_stereogram_index.title[0], "One");
    EXPECT_STREQ(g_stereogram_index.title[1], "Two");
    EXPECT_EQ(g_stereogram_index.kind[1], KIND_BORDER);
}

TEST_F(IndexFile, MissingFilesGiveEmptyLists) {
    // Counts left over from an earlier load must be cleared, not kept, when the files are missing;
    // the load still returns 1.
    g_stereogram_index.count = 7;
    g_animation_index.count = 7;
    EXPECT_EQ(load_index_files(), 1);
    EXPECT_EQ(g_stereogram_index.count, 0);
    EXPECT_EQ(g_animation_index.count, 0);
}

TEST_F(IndexFile, ALineOverTheLimitIsCutAndItsRestDropped) {
    // The closing quote of the stem lies past character 127: not an entry, and its tail is no line.
    std::string longline = "\"Long\" \"" + std::string(150, 'x') + "\" \"<<END>>\"\r\n";
    // Eight characters come before the x's, so the stem's closing quote is character 159. The part
    // that is kept has three quotes, one too few for an entry, and reading must pick up again at
    // "Next".
    write_dos_file("ograms\\gramindx.txt", longline + "\"Next\" \"next\"\r\n");
    load_index_files();
    ASSERT_EQ(g_stereogram_index.count, 1);
    EXPECT_STREQ(g_stereogram_index.title[0], "Next");
}

}  // namespace
