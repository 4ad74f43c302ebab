// The installation media hold every file the two manifests name.
#include <gtest/gtest.h>

#include <string>

#include "disc_fixture.h"
#include "installer/manifest.h"

namespace {

std::string host_form(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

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
    for (int disc = 1; disc <= FLOPPY_DISCS; ++disc) {
        const std::string ids = "/floppies/disc" + std::to_string(disc) + "/vantapol/disc_" + std::to_string(disc) + ".ids";
        EXPECT_TRUE(file_exists(std::string(VTP_BINARY_DIR) + ids)) << ids;
    }
    EXPECT_TRUE(file_exists(std::string(VTP_BINARY_DIR) + "/floppies/disc1/vantapol/bitmaps/insttitl.gif"));
}

}  // namespace
