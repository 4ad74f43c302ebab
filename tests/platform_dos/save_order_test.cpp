// The safe save's order on the disk: the new file synced, renamed over the target, the folder
// synced. This program's own fsync and rename stand in front of the C library's (the DOS layer
// is linked into it), record what they are asked, and pass every call on.
#include "dos_fixture.h"

#include "platform/dos.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

bool g_recording = false;
std::vector<std::string> g_calls;

std::string path_of(int fd) {
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : "?";
}

template <typename F>
F next_symbol(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static auto real = next_symbol<int (*)(int)>("fsync");
    if (g_recording) g_calls.push_back("sync " + path_of(fd));
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static auto real = next_symbol<int (*)(int)>("fdatasync");
    if (g_recording) g_calls.push_back("sync " + path_of(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static auto real = next_symbol<int (*)(const char*, const char*)>("rename");
    if (g_recording) g_calls.push_back(std::string("rename ") + from + " " + to);
    return real(from, to);
}

namespace {

class DosSaveOrder : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        make_folder("C");
        make_folder("C/OUT");
        ASSERT_EQ(dos_map_drive('C', host("C")), 1);
        ASSERT_EQ(dos_set_drive(3), 1);
        g_calls.clear();
    }
    void TearDown() override {
        g_recording = false;
        DosTest::TearDown();
    }
};

TEST_F(DosSaveOrder, TheNewFileIsOnTheDiskBeforeTheRenameAndTheFolderAfterIt) {
    // The shim is in place: a sync here is seen.
    g_recording = true;
    fsync(STDERR_FILENO);
    ASSERT_EQ(g_calls.size(), 1u) << "the test's fsync does not stand in front of the C library's";
    g_calls.clear();
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an old file" : "a new file");
        if (existed) write_host("C/OUT/PIC.BMP", "old");
        g_calls.clear();
        ASSERT_EQ(dos_save_bytes("OUT\\PIC.BMP", "picture", 7, "wb"), 1);
        const std::string target = host("C/OUT/PIC.BMP"), temp = host("C/OUT/.vtpsave0");
        const std::vector<std::string> expected = {"sync " + temp, "rename " + temp + " " + target,
                                                   "sync " + host("C/OUT")};
        EXPECT_EQ(g_calls, expected);
        EXPECT_EQ(read_host("C/OUT/PIC.BMP"), "picture");
    }
    // A save that fails before its rename renames nothing.
    g_calls.clear();
    dos_set_disk_limit(3, 3);
    EXPECT_EQ(dos_save_bytes("OUT\\PIC.BMP", "longer picture", 14, "wb"), 0);
    dos_set_disk_limit(3, -1);
    for (const std::string& call : g_calls) EXPECT_EQ(call.rfind("rename", 0), std::string::npos) << call;
    EXPECT_EQ(read_host("C/OUT/PIC.BMP"), "picture");
}

}  // namespace
