/*
 * Gives each DOS test an empty temporary host folder and no mapped drives, then deletes the folder
 * with all its contents. SetUp stores the folder's path in base, which the host helpers build on,
 * so a derived SetUp must call this one before it makes folders or maps drives.
 */
#include "dos_fixture.h"

#include "platform/dos.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
int remove_entry(const char* path, const struct stat*, int, FTW*) { return remove(path); }
}  // namespace

void DosTest::SetUp() {
    char pattern[] = "/tmp/vtp-dos-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char real[PATH_MAX];
    ASSERT_NE(realpath(pattern, real), nullptr);
    base = real;
    dos_unmap_all();
}

void DosTest::TearDown() {
    dos_unmap_all();
    // Depth first empties each folder before remove() takes it. FTW_PHYS keeps the walk from
    // following links, so a test's link is deleted and not its target.
    if (!base.empty()) nftw(base.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void DosTest::make_folder(const std::string& relative) const {
    ASSERT_EQ(mkdir(host(relative).c_str(), 0777), 0) << relative;
}

void DosTest::write_host(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(host(relative), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << relative;
}

std::string DosTest::read_host(const std::string& relative) const {
    std::ifstream in(host(relative), std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void DosTest::link(const std::string& target, const std::string& relative) const {
    ASSERT_EQ(symlink(target.c_str(), host(relative).c_str()), 0) << relative;
}
