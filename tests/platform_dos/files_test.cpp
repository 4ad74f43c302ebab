// DOS files: text mode's CR LF and Ctrl-Z, binary mode, modes, sizes.
#include "dos_fixture.h"

#include "platform/dos.h"

#include <string>

namespace {

class DosFiles : public DosTest {
protected:
    // Drive 3 is C:, counted from A: as 1. Making it current lets a test open "t.txt" with no
    // drive letter.
    void SetUp() override {
        DosTest::SetUp();
        make_folder("C");
        ASSERT_EQ(dos_map_drive('C', host("C")), 1);
        ASSERT_EQ(dos_set_drive(3), 1);
    }

    // Reads byte by byte to the end, so it returns what the mode lets through. A file that does
    // not open gives "<no file>", which differs from an empty one.
    std::string read_all(const char* path, const char* mode) {
        DosFile* f = dos_open(path, mode);
        if (!f) return "<no file>";
        std::string text;
        // The result stays an int until it has been compared with EOF; as a char, a 0xFF byte
        // could pass for the end.
        for (int c; (c = dos_getc(f)) != EOF;) text += static_cast<char>(c);
        EXPECT_EQ(dos_eof(f), 1);
        dos_close(f);
        return text;
    }
};

TEST_F(DosFiles, TextReadingTurnsCrLfIntoLfAndStopsAtCtrlZ) {
    struct Case {
        // Strings with a length, not C strings, because the last case has a zero byte in the
        // middle that must survive.
        std::string bytes, text;
    } cases[] = {
        {"A\r\nB\r\n", "A\nB\n"},
        {"A\rB\n\rC", "A\rB\n\rC"},  // a CR alone stays
        {"A\r\r\nB", "A\r\nB"},
        {"A\r", "A\r"},             // a CR as the last byte
        {"A\r\x1A" "B", "A\r"},
        {"END = NULL\r\n\x1A" "garbage\r\n", "END = NULL\n"},
        {"\x1A", ""},
        {std::string("A\0B", 3), std::string("A\0B", 3)},
    };
    for (const Case& c : cases) {
        write_host("C/T.TXT", c.bytes);
        EXPECT_EQ(read_all("C:\\T.TXT", "r"), c.text) << c.bytes;
        EXPECT_EQ(read_all("C:\\T.TXT", "rt"), c.text) << c.bytes;
        EXPECT_EQ(read_all("C:\\T.TXT", "rb"), c.bytes) << c.bytes;  // binary gives every byte
    }
}

TEST_F(DosFiles, BlockReadsInTextModeSeeTheSameBytes) {
    write_host("C/T.TXT", "ab\r\ncd\r\n\x1A" "ef");
    DosFile* f = dos_open("t.txt", "r");
    ASSERT_NE(f, nullptr);
    char buffer[16] = {};
    // Eight bytes stand before the Ctrl-Z, and dropping the two CRs leaves six. The buffer starts
    // zeroed, so those six form a string.
    EXPECT_EQ(dos_read(buffer, 1, sizeof buffer, f), 6u);
    EXPECT_EQ(std::string(buffer), "ab\ncd\n");
    EXPECT_EQ(dos_eof(f), 1);
    EXPECT_EQ(dos_read(buffer, 1, 1, f), 0u);  // Ctrl-Z keeps the file ended ...
    ASSERT_EQ(dos_seek(f, 0, SEEK_SET), 0);    // ... until a seek
    EXPECT_EQ(dos_eof(f), 0);
    EXPECT_EQ(dos_read(buffer, 2, 2, f), 2u);  // whole items only
    EXPECT_EQ(std::string(buffer, 4), "ab\nc");
    // The size is the stored one: 8 bytes of lines, the Ctrl-Z and the 2 after it, whatever text
    // mode hides from reads.
    EXPECT_EQ(dos_file_size(f), 11);
    dos_close(f);
}

TEST_F(DosFiles, TextWritingTurnsLfIntoCrLf) {
    DosFile* f = dos_open("C:\\VANTAPOL.CFG", "w");
    ASSERT_NE(f, nullptr);
    // The count is of characters before translation: 16 for "SOUND_SYSTEM = 0" and one for the
    // newline, though 18 bytes reach the file.
    EXPECT_EQ(dos_printf(f, "SOUND_SYSTEM = %d\n", 0), 17);
    EXPECT_EQ(dos_puts("A\nB", f), 1);
    EXPECT_EQ(dos_putc('\n', f), '\n');
    const char block[] = "x\ny\r\n";
    // Five leaves out the string's final zero. The LF after a CR gets a CR of its own too, so
    // "\r\n" is stored as "\r\r\n".
    EXPECT_EQ(dos_write(block, 1, 5, f), 5u);
    // 18 bytes for the first line, 4 for "A\r\nB", 2 for the newline and 7 for the block.
    EXPECT_EQ(dos_file_size(f), 31);  // what is still buffered counts
    EXPECT_EQ(dos_close(f), 0);
    EXPECT_EQ(read_host("C/VANTAPOL.CFG"), "SOUND_SYSTEM = 0\r\nA\r\nB\r\nx\r\ny\r\r\n");

    f = dos_open("C:\\BIN.DAT", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_write(block, 1, 5, f), 5u);
    EXPECT_EQ(dos_putc('\n', f), '\n');
    EXPECT_EQ(dos_close(f), 0);
    EXPECT_EQ(read_host("C/BIN.DAT"), "x\ny\r\n\n");
}

TEST_F(DosFiles, LongFormattedTextIsWrittenWhole) {
    std::string long_text(2000, 'q');
    DosFile* f = dos_open("C:\\LONG.TXT", "w");
    ASSERT_NE(f, nullptr);
    // 2000 letters and the newline, again counted without the added CR; the text must not be cut
    // to some shorter buffer.
    EXPECT_EQ(dos_printf(f, "%s\n", long_text.c_str()), 2001);
    dos_close(f);
    EXPECT_EQ(read_host("C/LONG.TXT"), long_text + "\r\n");
}

TEST_F(DosFiles, ModesOpenCreateAndAppendAsFopenDoes) {
    EXPECT_EQ(dos_open("C:\\MISSING.TXT", "r"), nullptr);
    EXPECT_EQ(read_host("C/MISSING.TXT"), "<missing>");  // reading creates nothing
    // An unknown first letter, an unknown later letter and an empty mode are each refused before a
    // file is created, even where the mode starts with "w".
    EXPECT_EQ(dos_open("C:\\X.TXT", "x"), nullptr);
    EXPECT_EQ(dos_open("C:\\X.TXT", "wq"), nullptr);
    EXPECT_EQ(dos_open("C:\\X.TXT", ""), nullptr);
    EXPECT_EQ(read_host("C/X.TXT"), "<missing>");

    write_host("C/Log.H", "one\r\n");
    DosFile* f = dos_open("C:\\LOG.H", "a");  // the existing file, whatever its case
    ASSERT_NE(f, nullptr);
    dos_puts("two\n", f);
    dos_close(f);
    EXPECT_EQ(read_host("C/Log.H"), "one\r\ntwo\r\n");

    f = dos_open("C:\\LOG.H", "r+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_getc(f), 'o');
    // C asks for a seek between reading and writing the same stream; this one also puts the write
    // back on the first byte.
    ASSERT_EQ(dos_seek(f, 0, SEEK_SET), 0);
    EXPECT_EQ(dos_putc('O', f), 'O');
    ASSERT_EQ(dos_seek(f, 0, SEEK_END), 0);
    // Two lines of three letters with CR LF, 5 + 5 bytes; writing the 'O' replaced a byte and
    // added none.
    EXPECT_EQ(dos_tell(f), 10);
    dos_close(f);
    EXPECT_EQ(read_host("C/Log.H"), "One\r\ntwo\r\n");

    f = dos_open("C:\\LOG.H", "w");  // truncates
    ASSERT_NE(f, nullptr);
    dos_close(f);
    EXPECT_EQ(read_host("C/Log.H"), "");
}

TEST_F(DosFiles, FoldersAreNoFiles) {
    make_folder("C/OUT");
    EXPECT_EQ(dos_open("C:\\OUT", "r"), nullptr);
    EXPECT_EQ(dos_open("C:\\OUT", "w"), nullptr);
    EXPECT_EQ(dos_open("C:\\", "r"), nullptr);
    EXPECT_EQ(dos_open_host(host("C/OUT").c_str(), "rb"), nullptr);
}

TEST_F(DosFiles, HostFilesOpenDirectlyForTools) {
    // The file lies beside the folder mapped as C:, so no DOS path names it, yet mode "w" still
    // turns LF into CR LF.
    DosFile* f = dos_open_host(host("plain.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    dos_puts("line\n", f);
    EXPECT_EQ(dos_close(f), 0);
    EXPECT_EQ(read_host("plain.txt"), "line\r\n");
}

TEST_F(DosFiles, AFailedWriteShowsAtClose) {
    dos_set_disk_limit(3, 1000);
    DosFile* f = dos_open("FULL.BIN", "wb");
    ASSERT_NE(f, nullptr);
    std::string block(100000, 'z');
    // With room for 1000 bytes, the write reports the part that fitted, and the failure must show
    // again at close for callers that ignore this count.
    EXPECT_EQ(dos_write(block.data(), 1, block.size(), f), 1000u);
    EXPECT_EQ(dos_close(f), EOF);
    dos_set_disk_limit(3, -1);
    EXPECT_EQ(dos_open_host("/dev/full", "wb"), nullptr);  // a device is no file
}

}  // namespace
