// Packed files, the manifests' shape, vantatool pack/unpack and delete_dir, in process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>

#include "install_fixture.h"
#include "installer/install_files.h"
#include "installer/manifest.h"
#include "installer/packed_file.h"
#include "installer/pal_file.h"
#include "display/screen.h"
#include "platform/dos.h"
#include "support/headless_host.h"

namespace {

// Packs the bytes into a new temporary folder and returns the whole packed file as a string, which
// the tests then read, patch and unpack in memory. The file is closed before it is read back, so
// that everything written is there to read.
std::string pack(const std::string& bytes) {
    const std::string path = make_temp_folder("packed") + "/f.pak";
    DosFile* f = dos_open_host(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(write_packed_file(reinterpret_cast<const uint8_t*>(bytes.data()), long(bytes.size()), f), 1);
    dos_close(f);
    return read_bytes(path);
}

// The progress callback is a plain function taking only the percentage, so its calls are gathered
// in a global. It must be cleared before each unpacking, or the steps would be compared with those
// of the input before.
std::vector<int> g_reports;
void record(int percent) { g_reports.push_back(percent); }

TEST(PackedFile, RoundTripsWithProgressInStepsOfTwo) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(15);
    std::string noise(150000, '\0'), runs(300000, 'x'), ramp(70000, '\0');
    for (char& c : noise) c = char(random());
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = char(i % 256);
    // The inputs run from a single byte to long data of three kinds: noise with little to repeat,
    // one byte repeated throughout, and a ramp that repeats every 256 bytes.
    for (const std::string& original : {std::string("a"), std::string("abcabcabcabc"), noise, runs, ramp}) {
        const std::string packed = pack(original);
        // Four bytes of size and one of code size come before the codes, so the reads below need
        // at least five.
        ASSERT_GE(packed.size(), 5u);
        EXPECT_EQ(packed_size_field(reinterpret_cast<const uint8_t*>(packed.data()), packed.size()), long(original.size()));
        EXPECT_EQ(packed[4], 8);  // the code size byte, as GIF image data
        g_reports.clear();
        uint8_t* out = nullptr;
        long count = 0;
        ASSERT_EQ(unpack_bytes(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), &out, &count, record),
                  PACKED_OK);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(count)), original);
        std::free(out);
        // Each report must be at least two above the last, so a repeated or falling percentage
        // fails as well.
        for (size_t i = 1; i < g_reports.size(); ++i) EXPECT_GE(g_reports[i], g_reports[i - 1] + 2);
        // Only an input of at least a hundred progress steps must bring many reports; a shorter
        // one may bring few.
        if (original.size() >= 100 * PACKED_PROGRESS_STEP) {
            EXPECT_GE(g_reports.size(), 40u);
        }
    }
}

// A size the codes cannot give is refused as a bad size before anything is allocated: each
// code takes three bits at least and gives one string of 4096 bytes at most.
TEST(PackedFile, ASizeNoCodesCouldGiveIsABadSize) {
    std::string packed = pack("abcdefgh");
    // Six code bytes, for example, hold 48 bits, so 16 codes of three bits and at most 16 * 4096 =
    // 65536 bytes. Multiplying before dividing keeps the bits left over: seven bytes give 76458,
    // where whole codes alone would give 18 * 4096 = 73728.
    const long code_bytes = long(packed.size()) - 5, most = code_bytes * 8 * 4096 / 3;
    // The limit itself passes the size check and fails only later, as damage, because the codes
    // give just eight bytes. One more is already a bad size, so the two results mark the exact
    // border.
    struct Case {
        long size;
        int result;
    } cases[] = {{0, PACKED_BAD_SIZE},          {-1, PACKED_BAD_SIZE},        {0x7FFFFFFF, PACKED_BAD_SIZE},
                 {most + 1, PACKED_BAD_SIZE},   {most, PACKED_DAMAGED},       {8, PACKED_OK}};
    for (const Case& c : cases) {
        // The size field is stored low byte first: 65536 becomes 00 00 01 00. The unsigned cast
        // makes -1 four bytes of FF.
        for (int i = 0; i < 4; ++i) packed[i] = char((unsigned long)c.size >> (8 * i));
        uint8_t* out = nullptr;
        long count = 0;
        EXPECT_EQ(unpack_bytes(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), &out, &count, nullptr),
                  c.result)
            << c.size;
        // The caller owns the unpacked bytes. Freeing null does nothing, so the refused cases need
        // no branch.
        std::free(out);
    }
}

TEST(PackedFile, MoreBytesThanTheSizeFieldSaysAreDamage) {
    std::string packed = pack("abcdefgh");
    // Byte 0 is the low byte of the size field, so this alone changes the promised size from 8 to
    // 7.
    packed[0] = 7;  // one byte fewer promised than the codes give
    uint8_t* out = nullptr;
    long count = 0;
    EXPECT_EQ(unpack_bytes(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), &out, &count, nullptr),
              PACKED_DAMAGED);
    // On damage no partly filled buffer is handed to the caller.
    EXPECT_EQ(out, nullptr);
    packed[0] = 9;  // one more
    EXPECT_EQ(unpack_bytes(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), &out, &count, nullptr),
              PACKED_DAMAGED);
}

TEST(Manifest, PackedNamesAndTheListsShape) {
    char name[64];
    // The first letter of the extension becomes a tilde. A name without an extension stays as it
    // is, and a dot in a folder's name does not count as one.
    for (auto [path, packed] : std::map<std::string, std::string>{{"vantapol.exe", "vantapol.~xe"},
                                                                  {"cyo\\cyob02v.btm", "cyo\\cyob02v.~tm"},
                                                                  {"noext", "noext"},
                                                                  {"a.b\\file", "a.b\\file"}}) {
        packed_name(path.c_str(), name, sizeof name);
        EXPECT_EQ(std::string(name), packed);
    }
    // Disc by disc, by type, as the floppy list is given, with the main menu's song and the second
    // pictures the classic list lacked on disc 5.
    const std::map<int, std::string> by_disc = {{1, "C5 Q21 W17"}, {2, "C4 Q2 S1 U8 V4 W1"},
                                                {3, "B5 G10 S7 U1 V32 W1"}, {4, "G1 Q2 S10 V1 W1"},
                                                {5, "C3 G6 V5"}, {6, "C4 G2 Q3 S1 V1 W8"}};
    int last_disc = 1;
    for (int disc = 1; disc <= FLOPPY_DISCS; ++disc) {
        // Counts a disc's entries by type letter. The map keeps the letters in order, so five C,
        // 21 Q and 17 W entries always give "C5 Q21 W17", wherever they stand in the list.
        std::map<char, int> counts;
        for (const char* e : flop_flist)
            if (entry_disc(e) == disc) ++counts[entry_type(e)];
        std::string shape;
        for (auto [type, n] : counts) shape += (shape.empty() ? "" : " ") + std::string(1, type) + std::to_string(n);
        EXPECT_EQ(shape, by_disc.at(disc)) << "disc " << disc;
    }
    for (const char* e : flop_flist) {
        EXPECT_GE(entry_disc(e), last_disc) << e;  // each disc's entries together
        // Disc numbers may stay or rise but never fall, so no disc is asked for twice.
        last_disc = entry_disc(e);
        EXPECT_EQ(e[2], '_') << e;
    }
    // An entry starts with its disc digit, its type letter and an underscore; those of the CD list
    // are all type C on disc 1.
    for (const char* e : cd_flist) EXPECT_EQ(std::string(e, 3), "1C_") << e;
    // A picture comes after the palette it is converted to.
    for (int k = 0; k < FLOPPY_ENTRIES; ++k) {
        const char type = entry_type(flop_flist[k]);
        if (type != 'S' && type != 'G' && type != 'B') continue;
        std::string rel = entry_path(flop_flist[k]);
        std::string folder16 = type == 'S' ? "ograms16" : type == 'G' ? "ggrams16" : "bitmap16";
        // Takes the path from its backslash up to the four characters of the extension: for type
        // S, "ograms\pic.gif" gives "\pic" and so "ograms16\pic.pal".
        std::string pal = folder16 + rel.substr(rel.find('\\'), rel.size() - rel.find('\\') - 4) + ".pal";
        bool before = false;
        // Skipping the disc digit lets the palette stand on an earlier disc than its picture.
        for (int j = 0; j < k; ++j) before = before || ("V_" + pal) == std::string(flop_flist[j] + 1);
        EXPECT_TRUE(before) << rel;
    }
}

#ifdef VTP_BIN_vantatool
TEST(Vantatool, PackAndUnpack) {
    const std::string dir = make_temp_folder("vt-pack");
    const std::string original = read_bytes(cd_image() + "/VANTAPOL/ograms/gramindx.txt");
    write_bytes(dir + "/in.txt", original);
    RunResult p = run_program({VTP_BIN_vantatool, "pack", dir + "/in.txt", dir + "/in.~xt"}, dir);
    ASSERT_EQ(p.status, 0) << p.err;
    RunResult u = run_program({VTP_BIN_vantatool, "unpack", dir + "/in.~xt", dir + "/back.txt"}, dir);
    ASSERT_EQ(u.status, 0) << u.err;
    EXPECT_EQ(read_bytes(dir + "/back.txt"), original);
    // The kit's floppies hold the disc's files in this form.
    u = run_program({VTP_BIN_vantatool, "unpack", floppy_image(1) + "/vantapol/cyo/cyob03m.~tm", dir + "/t.btm"}, dir);
    ASSERT_EQ(u.status, 0) << u.err;
    EXPECT_EQ(read_bytes(dir + "/t.btm"), read_bytes(cd_image() + "/VANTAPOL/cyo/cyob03m.btm"));
    // A size field of zero, followed by a code size byte of 8 and a few code bytes: the tool must
    // name the size field and leave no output file.
    write_bytes(dir + "/zero.~xt", std::string("\0\0\0\0\x08\x01\x00\x00", 8));
    u = run_program({VTP_BIN_vantatool, "unpack", dir + "/zero.~xt", dir + "/zero.txt"}, dir);
    EXPECT_EQ(u.status, 1);
    EXPECT_NE(u.err.find("size field"), std::string::npos) << u.err;
    EXPECT_FALSE(host_file_exists(dir + "/zero.txt"));
    write_bytes(dir + "/empty", "");
    // An empty file cannot be packed, since its size of zero would be refused on unpacking.
    EXPECT_EQ(run_program({VTP_BIN_vantatool, "pack", dir + "/empty", dir + "/empty.~"}, dir).status, 1);
}
#endif

TEST(DeleteDir, RemovesTheTreeButNeverFollowsALink) {
    start_headless_host();
    const std::string c = dos_host_folder(3);
    make_folders(c + "/DEST/SUB");
    make_folders(c + "/OTHER");
    write_bytes(c + "/DEST/SUB/A.TXT", "a");
    write_bytes(c + "/OTHER/KEEP.TXT", "keep");
    // The link lies inside the tree to be deleted but leads to a folder outside it.
    ASSERT_EQ(symlink((c + "/OTHER").c_str(), (c + "/DEST/LINK").c_str()), 0);
    EXPECT_EQ(dos_is_link("C:\\DEST\\LINK"), 1);
    EXPECT_EQ(dos_is_link("C:\\DEST\\SUB"), 0);
    // The link is left in place, so DEST cannot be removed and the result is 0.
    EXPECT_EQ(delete_dir("C:\\DEST"), 0);
    EXPECT_EQ(read_bytes(c + "/OTHER/KEEP.TXT"), "keep");
    // Removes the link itself, not its target. The folder and file made next give the second call
    // a tree without links, which goes completely.
    unlink((c + "/DEST/LINK").c_str());
    make_folders(c + "/DEST/SUB");
    write_bytes(c + "/DEST/SUB/B.TXT", "b");
    EXPECT_EQ(delete_dir("C:\\DEST"), 1);
    EXPECT_FALSE(host_file_exists(c + "/DEST"));
    EXPECT_EQ(delete_dir("C:\\NOWHERE"), 0);
}

// A 16-colour source converts only when its picture fits the 640 x 480 raster. A GIF without an
// image leaves the size of its logical screen, which no row was checked against: 20 x 16653 is
// more than the raster holds, and it is refused rather than dithered past the raster's end.
TEST(ConvertPicture, AGifWithoutAnImageLargerThanTheRasterIsRefused) {
    start_headless_host();
    ASSERT_EQ(set_screen_mode(SCREEN_16), 1);
    const std::string c = dos_host_folder(3);
    std::string pal(PAL_FILE_BYTES, '\0');
    write_bytes(c + "/PIC.PAL", pal);
    const std::string table = std::string("\0\0\0\xff\xff\xff", 6);
    // 20 x 16653 is 333060 pixels, over the raster's 307200; 20 x 40 is 800 and shows that a
    // missing image alone is no reason to refuse.
    for (int height : {16653, 40}) {
        SCOPED_TRACE(height);
        // The header gives width 20 and the height low byte first: 16653 is 13 + 65 * 256. The
        // flag byte 0x80 announces a two-colour table, and the closing semicolon follows it with
        // no image between.
        const std::string gif = std::string("GIF89a\x14\x00", 8) + char(height & 255) + char(height >> 8) +
                                std::string("\x80\x00\x00", 3) + table + ";";
        write_bytes(c + "/PIC.GIF", gif);
        EXPECT_EQ(convert_picture("C:\\PIC.GIF", "C:\\PIC.PAL"), height == 40 ? 1 : 0);
        if (height != 40) {
            EXPECT_EQ(read_bytes(c + "/PIC.GIF"), gif);  // refused before anything is written
        }
    }
}

}  // namespace
