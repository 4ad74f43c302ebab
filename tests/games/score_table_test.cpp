// The best-score tables: the file's form, damaged files refused whole, ranks, the safe save.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "games/common/score_table.h"
#include "platform/dos.h"
#include "support/headless_host.h"
#include "support/host_files.h"

namespace {

// Checks the score table from three sides: its text form, its ranking and its files on an emulated
// drive. Most text goes through parse(), which returns 1 for a table and 0 for a refusal; a
// refused text must also leave the table empty. Insertion returns the rank taken, or -1 when the
// score has no place. The last test joins these, inserting into a table that a failed load has
// emptied, then saving it and loading it back.
const char kGood[] = "VANTAPOLIS SCORES 1\n900 3 ALICE\n900 2 BOB SMITH\n15 1 X\n";

// Passes the length explicitly, so a NUL inside the text reaches the parser instead of ending it.
int parse(const std::string& s, ScoreTable* t) { return parse_score_table(s.data(), s.size(), t); }

TEST(ScoreTable, ReadsWhatItWrites) {
    ScoreTable t;
    ASSERT_EQ(parse(kGood, &t), 1);
    // Two entries share the score 900: scores may repeat down the table, but not rise.
    ASSERT_EQ(t.count, 3);
    EXPECT_STREQ(t.entries[1].name, "BOB SMITH");
    EXPECT_EQ(t.entries[1].score, 900);
    EXPECT_EQ(t.entries[1].level, 2);
    char out[SCORE_FILE_MAX];
    const size_t n = format_score_table(t, out, sizeof out);
    EXPECT_EQ(std::string(out, n), kGood);
    // CR LF line ends and empty lines after the entries are fine too.
    EXPECT_EQ(parse("VANTAPOLIS SCORES 1\r\n5 1 A\r\n\r\n", &t), 1);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(parse("VANTAPOLIS SCORES 1\n", &t), 1);
    EXPECT_EQ(t.count, 0);
}

TEST(ScoreTable, DamagedFilesAreRefusedWhole) {
    // The scores fall from 100 to 90, so the number of entries is the sole reason to refuse this
    // text.
    std::string eleven = "VANTAPOLIS SCORES 1\n";
    for (int i = 0; i < 11; ++i) eleven += std::to_string(100 - i) + " 1 P\n";
    const struct {
        const char* what;
        // Holds the length too: the NUL case is 28 bytes, 20 of header line and 8 of entry.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"other header", "VANTAPOLIS SCORES 2\n5 1 A\n"},
        {"eleven entries", eleven},
        {"out of order", "VANTAPOLIS SCORES 1\n5 1 A\n6 1 B\n"},
        {"score 0", "VANTAPOLIS SCORES 1\n0 1 A\n"},
        {"score too large", "VANTAPOLIS SCORES 1\n1000000000 1 A\n"},
        {"level 0", "VANTAPOLIS SCORES 1\n5 0 A\n"},
        {"level 100", "VANTAPOLIS SCORES 1\n5 100 A\n"},
        {"no name", "VANTAPOLIS SCORES 1\n5 1 \n"},
        {"name too long", "VANTAPOLIS SCORES 1\n5 1 ABCDEFGHIJKLM\n"},
        {"lower case", "VANTAPOLIS SCORES 1\n5 1 abc\n"},
        {"leading space", "VANTAPOLIS SCORES 1\n5 1  A\n"},
        {"NUL in name", std::string("VANTAPOLIS SCORES 1\n5 1 A\0B\n", 28)},
        {"sign", "VANTAPOLIS SCORES 1\n-5 1 A\n"},
        {"entry after a gap", "VANTAPOLIS SCORES 1\n6 1 A\n\n5 1 B\n"},
        {"over the size limit", std::string(kGood) + std::string(SCORE_FILE_MAX, '\n')},
    };
    for (const auto& c : cases) {
        ScoreTable t;
        // A stale count, so the 0 expected below proves that the refusal cleared it.
        t.count = 5;
        EXPECT_EQ(parse(c.bytes, &t), 0) << c.what;
        EXPECT_EQ(t.count, 0) << c.what;
    }
}

TEST(ScoreTable, RanksAndInserts) {
    ScoreTable t;
    EXPECT_EQ(score_rank(t, 0), -1);
    EXPECT_EQ(insert_score(&t, "A", 50, 1), 0);
    EXPECT_EQ(insert_score(&t, "B", 70, 2), 0);
    // An equal score goes after the older one.
    EXPECT_EQ(insert_score(&t, "C", 50, 1), 2);
    EXPECT_STREQ(t.entries[1].name, "A");
    // Seven more fill the table: 70, 50, 50, then seven 10s. Another 10 would go after its equals,
    // in eleventh place, so its rank is -1.
    for (int i = 0; i < 7; ++i) insert_score(&t, "F", 10, 1);
    ASSERT_EQ(t.count, 10);
    EXPECT_EQ(score_rank(t, 10), -1);
    EXPECT_EQ(insert_score(&t, "LATE", 11, 99), 3);
    EXPECT_EQ(t.count, 10);
    EXPECT_STREQ(t.entries[9].name, "F");
    // Insertion cuts the name to 12 characters and caps score and level, values that the parser
    // would refuse in a file.
    EXPECT_EQ(insert_score(&t, "VERYLONGNAMEINDEED", 1000000000, 500), 0);
    EXPECT_STREQ(t.entries[0].name, "VERYLONGNAME");
    EXPECT_EQ(t.entries[0].score, SCORE_MAX);
    EXPECT_EQ(t.entries[0].level, SCORE_LEVEL_MAX);
}

// A full table takes a score at any rank without a write past its tenth entry: the bytes that
// follow the table in memory stay as they were (a write there passes silently otherwise).
TEST(ScoreTable, AFullTableIsNeverWrittenPastItsEnd) {
    // The byte array needs no alignment, so it starts right where the table ends.
    struct Guarded {
        ScoreTable table;
        unsigned char after[2 * sizeof(ScoreEntry)];
    };
    std::string ten = "VANTAPOLIS SCORES 1\n";
    for (int i = 0; i < SCORE_ENTRIES; ++i) ten += std::to_string(1000 - 10 * i) + " 1 P\n";
    // The ten hold 1000, 990 ... 910.
    const struct {
        // The tenth score after the insertion: 955 goes in below 960 at rank 5 and pushes 910 out,
        // leaving 920 last.
        int score, rank, tenth;
    } cases[] = {{2000, 0, 920}, {955, 5, 920}, {911, 9, 911}, {910, -1, 910}, {5, -1, 910}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        Guarded g;
        // Filled before parsing, so a stray write while reading the ten entries shows as well.
        std::memset(g.after, 0xA5, sizeof g.after);
        ASSERT_EQ(parse(ten, &g.table), 1);
        ASSERT_EQ(g.table.count, SCORE_ENTRIES);
        EXPECT_EQ(insert_score(&g.table, "NEW", c.score, 2), c.rank);
        EXPECT_EQ(g.table.count, SCORE_ENTRIES);
        EXPECT_EQ(g.table.entries[SCORE_ENTRIES - 1].score, c.tenth);
        for (unsigned char b : g.after) ASSERT_EQ(b, 0xA5) << "written past the table";
    }
}

TEST(ScoreTable, FilesOnTheDrive) {
    start_headless_host();
    const std::string c = dos_host_folder(3);
    ScoreTable t;
    EXPECT_EQ(load_score_table("C:\\game1.scr", &t), 0) << "missing";
    write_bytes(c + "/game1.scr", "VANTAPOLIS SCORES 1\n5 1 A\n6 1 B\n");
    // Must be cleared by the failed load, or the insertion below would not give a one-line file.
    t.count = 3;
    EXPECT_EQ(load_score_table("C:\\game1.scr", &t), 0) << "damaged";
    EXPECT_EQ(t.count, 0);
    insert_score(&t, "ZED", 77, 4);
    ASSERT_EQ(save_score_table("C:\\game1.scr", t), 1);
    EXPECT_EQ(read_bytes(c + "/game1.scr"), "VANTAPOLIS SCORES 1\n77 4 ZED\n");
    ScoreTable back;
    EXPECT_EQ(load_score_table("C:\\game1.scr", &back), 1);
    EXPECT_EQ(back.count, 1);
    EXPECT_EQ(save_score_table("C:\\NOFOLDER\\game1.scr", t), 0) << "a folder that is not there";
    // A folder where the file should be is no table, and is left alone.
    make_folders(c + "/game2.scr");
    // The table still holds the entry loaded above, so the count of 0 shows that this failure
    // empties it too.
    EXPECT_EQ(load_score_table("C:\\game2.scr", &back), 0);
    EXPECT_EQ(back.count, 0);
    EXPECT_EQ(save_score_table("C:\\game2.scr", t), 0);
    host_stop();
}

}  // namespace
