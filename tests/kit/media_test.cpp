// The installation media hold every file the two manifests name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disc_fixture.h"
#include "installer/manifest.h"
#include "installer/media_sums.h"

namespace {

// Manifest paths are written with backslashes, while the build tree is read through host paths
// with forward slashes. The argument is a copy, so the caller's string keeps its backslashes.
std::string host_form(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// The checks use EXPECT, so one absent file does not stop the loop and a single run names each one
// that is absent.
TEST(Media, EveryManifestFileIsOnItsImage) {
    for (const char* entry : cd_flist)
        EXPECT_TRUE(file_exists(disc_file(host_form(entry_path(entry))))) << "CD: " << entry;
    for (const char* entry : flop_flist) {
        const char type = entry_type(entry);
        char name[128];
        if (type == 'U' || type == 'W' || type == 'Q' || type == 'I') packed_name(entry_path(entry), name, sizeof name);
        else std::snprintf(name, sizeof name, "%s", entry_path(entry));
        const std::string disc = std::string(VTP_BINARY_DIR) + "/floppies/disc" + std::to_string(entry_disc(entry));
        EXPECT_TRUE(file_exists(disc + "/vantapol/" + host_form(name))) << "floppy: " << entry << " as " << name;
    }
    // Discs count from 1, and the number appears in both the folder and the file name: disc 2
    // needs disc2/vantapol/disc_2.ids.
    for (int disc = 1; disc <= FLOPPY_DISCS; ++disc) {
        const std::string ids = "/floppies/disc" + std::to_string(disc) + "/vantapol/disc_" + std::to_string(disc) + ".ids";
        EXPECT_TRUE(file_exists(std::string(VTP_BINARY_DIR) + ids)) << ids;
    }
    EXPECT_TRUE(file_exists(std::string(VTP_BINARY_DIR) + "/floppies/disc1/vantapol/bitmaps/insttitl.gif"));
}

// Each medium's checksum list holds every file its entries are read from, with that file's bytes.
TEST(Media, ChecksumListsNameEveryManifestFile) {
    // The list is searched with the path as the manifest spells it, and only the file on the host
    // is opened through host_form. A failed ASSERT returns from this lambda alone, so the
    // remaining entries are still checked.
    auto expect_listed = [](const std::string& folder, const std::string& path) {
        const std::vector<uint8_t> list = file_bytes(folder + "/" MEDIA_SUMS_FILE);
        const std::vector<uint8_t> bytes = file_bytes(folder + "/" + host_form(path));
        uint32_t crc = 0;
        long size = -1;
        ASSERT_EQ(media_sums_find(list.data(), list.size(), path.c_str(), &crc, &size), 1) << folder << " " << path;
        EXPECT_EQ(crc, media_crc32(0, bytes.data(), bytes.size())) << path;
        EXPECT_EQ(size, long(bytes.size())) << path;
    };
    // Cutting at the last slash leaves the disc's root without a trailing one, since expect_listed
    // adds its own.
    const std::string cd = disc_file("vantapol.exe").substr(0, disc_file("vantapol.exe").rfind('/'));
    for (const char* entry : cd_flist) expect_listed(cd, entry_path(entry));
    for (const char* entry : flop_flist) {
        const char type = entry_type(entry);
        char name[128];
        if (type == 'U' || type == 'W' || type == 'Q' || type == 'I') packed_name(entry_path(entry), name, sizeof name);
        else std::snprintf(name, sizeof name, "%s", entry_path(entry));
        expect_listed(std::string(VTP_BINARY_DIR) + "/floppies/disc" + std::to_string(entry_disc(entry)) + "/vantapol",
                      name);
    }
}

// The installed texts are copied byte for byte, so they cannot name the folder chosen: each tells
// how to start the title with a placeholder for it, never one fixed folder.
TEST(Media, StartTextsNameNoFixedFolder) {
    const std::string floppy1 = std::string(VTP_BINARY_DIR) + "/floppies/disc1/vantapol/";
    const std::vector<std::string> files = {disc_file("go.bat"),  disc_file("go2.bat"),   disc_file("read.me"),
                                            disc_file("vantapol.exe"), floppy1 + "go.bat", floppy1 + "go2.bat",
                                            floppy1 + "read.me"};
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes = file_bytes(file);
        // Built from the byte range, so zero bytes inside the program file do not end the text
        // early.
        const std::string text(bytes.begin(), bytes.end());
        int placeholders = 0;
        for (size_t at = text.find("--start="); at != std::string::npos; at = text.find("--start=", at + 1)) {
            // The 8 is the length of "--start=". With a match at 10 and a line end at 29, the
            // folder is the 11 characters from 18. With no space or line end after it, substr
            // stops at the end of the text.
            const std::string folder = text.substr(at + 8, text.find_first_of(" \r\n", at) - at - 8);
            if (folder == "INSTALL-FOLDER") ++placeholders;
            else EXPECT_EQ(folder, "A:\\VANTAPOL") << file;  // the floppy installer's own start
        }
        EXPECT_GE(placeholders, 1) << file;
    }
}

}  // namespace
