// The kit makes the same disc, byte for byte, every time it runs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>

#include "disc_fixture.h"
#include "support/headless_host.h"

namespace {

// Runs the kit a second time into a temporary folder and compares its disc and floppy trees with
// those of the build. Each tree is listed as a map from relative path to host path, so files pair
// up by name whatever order the folders are read in. A folder that cannot be opened adds nothing
// to the map.
void list_files(const std::string& root, const std::string& rel, std::map<std::string, std::string>* out) {
    DIR* d = opendir((root + "/" + rel).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // Following "." or ".." would recurse without end.
        if (name == "." || name == "..") continue;
        std::string path = rel.empty() ? name : rel + "/" + name;
        struct stat st;
        if (stat((root + "/" + path).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) list_files(root, path, out);
        else (*out)[path] = root + "/" + path;
    }
    closedir(d);
}

}  // namespace

#ifdef VTP_BIN_vtp_kit
TEST(KitDeterminism, SecondRunMakesTheSameDisc) {
    std::string out = make_temp_folder("kit");
    std::string command = std::string(VTP_BIN_vtp_kit) + " " + out + " --floppies " + out + "/floppies >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::map<std::string, std::string> first, second;
    list_files(disc_root(), "", &first);
    list_files(out + "/VANTAPOL", "", &second);
    // The minimum count keeps two empty listings from passing as equal.
    ASSERT_GT(first.size(), 150u);
    ASSERT_EQ(first.size(), second.size());
    for (auto& [rel, path] : first) {
        // This must come before second[rel], which would insert an empty path for a missing name.
        ASSERT_TRUE(second.count(rel)) << rel;
        EXPECT_TRUE(file_bytes(path) == file_bytes(second[rel])) << rel;
    }
    // The floppy images are packed from the disc the same way every time.
    std::map<std::string, std::string> floppies, floppies_again;
    list_files(std::string(VTP_BINARY_DIR) + "/floppies", "", &floppies);
    list_files(out + "/floppies", "", &floppies_again);
    ASSERT_GT(floppies.size(), 100u);
    ASSERT_EQ(floppies.size(), floppies_again.size());
    for (auto& [rel, path] : floppies) {
        ASSERT_TRUE(floppies_again.count(rel)) << rel;
        EXPECT_TRUE(file_bytes(path) == file_bytes(floppies_again[rel])) << rel;
    }
    std::system(("rm -rf " + out).c_str());
}
#endif
