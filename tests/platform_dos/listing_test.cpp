// Listings: DOS wildcards, attributes, which entries come, free space.
#include "dos_fixture.h"

#include "platform/dos.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Checks DOS-style listings over real host folders: first the wildcard matcher alone, then whole
// listings, their attributes, deletion during a listing, and free space. The listing tests share
// one small tree mapped as drive C:, and most collect its entries through a helper that walks a
// listing to its end. A listing holds state from the first find until it runs out or is closed, so
// code that leaves early must close it.
TEST(DosWildcards, MatchAsDosDoes) {
    // A name without a dot counts as having an empty extension, so "FOO.*" takes "FOO" and "*."
    // takes "README" but not "READ.ME". A "?" in the name must stand for a character: "P?C.*"
    // refuses "PC".
    struct Case {
        const char* pattern;
        const char* name;
        int matches;
    } cases[] = {
        {"*.*", "PIC.BMP", 1},     {"*.*", "noext", 1},      {"*.*", "a.b.c", 1},
        {"*.*", ".hidden", 1},     {"*", "a.b", 1},          {"*.BMP", "pic.bmp", 1},
        {"*.bmp", "PIC.BMPX", 0},  {"*.BMP", "PIC", 0},      {"P?C.*", "PIC", 1},
        {"P?C.*", "PC", 0},        {"P?C", "PIC", 1},        {"P?C", "PICC", 0},
        {"*.", "README", 1},       {"*.", "READ.ME", 0},     {"FOO.*", "FOO", 1},
        {"FOO.*", "FOOBAR", 0},    {"FOO.*", "foo.txt", 1},  {"A*B", "AXXB", 1},
        {"A*B", "AXXBC", 0},       {"A*B*C", "ABBBC", 1},    {"?", "", 0},
        {"*", "", 1},              {"GRAMINDX.TXT", "gramindx.txt", 1},
        {"pack_?.dat", "PACK_3.DAT", 1}, {"pack_?.dat", "PACK_10.DAT", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos_name_matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

class DosListing : public DosTest {
protected:
    // The base class must run first, because it makes the temporary folder that every path here is
    // built on. Drive numbers count from 1 for A:, so 3 is C:.
    void SetUp() override {
        DosTest::SetUp();
        make_folder("C");
        make_folder("C/LIST");
        write_host("C/LIST/PIC.BMP", "12345");
        write_host("C/LIST/noext", "");
        write_host("C/LIST/a.b.c", "x");
        write_host("C/LIST/.hidden", "");
        make_folder("C/LIST/SUBDIR");
        make_folder("outside");
        link("../../outside", "C/LIST/out");  // leads out: never listed
        link("PIC.BMP", "C/LIST/in");        // stays inside: listed as what it points at
        ASSERT_EQ(dos_map_drive('C', host("C")), 1);
        ASSERT_EQ(dos_set_drive(3), 1);
    }

    struct Seen {
        std::string name;
        unsigned attributes;
        long size;
    };

    // Collects a whole listing in the order it comes. The attributes widen the listing beyond
    // plain files; they do not narrow it to entries of that kind.
    std::vector<Seen> list(const char* pattern, unsigned attributes) {
        std::vector<Seen> seen;
        DosFind find;
        for (int more = dos_find_first(pattern, attributes, &find); more; more = dos_find_next(&find))
            seen.push_back({find.name, find.attributes, find.size});
        EXPECT_EQ(find.state, nullptr);  // the end of the listing released it
        return seen;
    }

    static std::vector<std::string> names(const std::vector<Seen>& seen) {
        std::vector<std::string> out;
        for (const Seen& s : seen) out.push_back(s.name);
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(DosListing, PlainFilesUnlessMoreIsAskedFor) {
    // Names come in byte order, capitals before small letters, which is why "PIC.BMP" stands
    // before "a.b.c".
    EXPECT_EQ(names(list("C:\\LIST\\*.*", 0)), (Names{"PIC.BMP", "a.b.c", "in", "noext"}));
    EXPECT_EQ(names(list("C:\\list\\*.*", DOS_ATTR_DIRECTORY)), (Names{"PIC.BMP", "SUBDIR", "a.b.c", "in", "noext"}));
    EXPECT_EQ(names(list("C:/LIST/*.*", DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY)),
              (Names{".hidden", "PIC.BMP", "SUBDIR", "a.b.c", "in", "noext"}));
    EXPECT_EQ(names(list("C:\\LIST\\*.bmp", 0)), (Names{"PIC.BMP"}));
    EXPECT_EQ(names(list("C:\\LIST\\subdir", DOS_ATTR_DIRECTORY)), (Names{"SUBDIR"}));
    EXPECT_EQ(names(list("C:\\LIST\\SUBDIR\\*.*", DOS_ATTR_DIRECTORY)), Names{});  // no "." or ".."
    // A path that ends in a backslash has no pattern, so it lists nothing rather than the folder's
    // contents.
    EXPECT_EQ(names(list("C:\\LIST\\", 0)), Names{});
    EXPECT_EQ(names(list("C:\\NONE\\*.*", 0)), Names{});
    EXPECT_EQ(names(list("E:\\*.*", 0)), Names{});
    ASSERT_EQ(dos_chdir("\\LIST"), 1);
    EXPECT_EQ(names(list("*.BMP", 0)), (Names{"PIC.BMP"}));   // relative to the current folder
    // With no backslash after the colon the pattern is taken in C:'s current folder, now \LIST.
    EXPECT_EQ(names(list("C:n*", 0)), (Names{"noext"}));
}

TEST_F(DosListing, AttributesAndSizes) {
    auto seen = list("C:\\LIST\\*.*", DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY);
    ASSERT_EQ(seen.size(), 6u);
    // The indices follow the byte order: 0 is .hidden, 1 PIC.BMP, 2 SUBDIR, 3 a.b.c, 4 in and 5
    // noext. A leading dot is what makes a host file hidden.
    EXPECT_EQ(seen[0].attributes, unsigned(DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE));
    EXPECT_EQ(seen[1].attributes, unsigned(DOS_ATTR_ARCHIVE));
    EXPECT_EQ(seen[1].size, 5);
    EXPECT_EQ(seen[2].attributes, unsigned(DOS_ATTR_DIRECTORY));
    EXPECT_EQ(seen[2].size, 0);
    EXPECT_EQ(seen[4].size, 5);  // the link inside, as its file
    for (const Seen& s : seen) EXPECT_EQ(s.attributes & DOS_ATTR_SYSTEM, 0u) << s.name;
}

TEST_F(DosListing, ALeftListingIsClosedAndAStartedOneMayBeEmptied) {
    DosFind find;
    ASSERT_EQ(dos_find_first("C:\\LIST\\*.*", 0, &find), 1);
    EXPECT_NE(find.state, nullptr);
    dos_find_close(&find);
    EXPECT_EQ(find.state, nullptr);
    dos_find_close(&find);  // twice is harmless
    EXPECT_EQ(dos_find_next(&find), 0);
}

// The installer's way of clearing a folder: walk it with the DOS calls, removing as it goes.
int delete_tree(const std::string& path) {
    // Each level of the recursion has its own find, so an inner listing leaves the outer one where
    // it was.
    DosFind find;
    std::vector<std::string> entries;
    for (int more = dos_find_first((path + "\\*.*").c_str(), DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY, &find);
         more; more = dos_find_next(&find)) {
        std::string full = path + "\\" + find.name;
        if (find.attributes & (DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM)) {
            // Leaving before the listing has run out would keep its state, so each early return
            // closes it first.
            dos_find_close(&find);
            return 0;
        }
        // The & binds before the ?:, so a folder is emptied and removed by the recursive call and
        // anything else is removed as a file. Either one failing ends the walk.
        if (find.attributes & DOS_ATTR_DIRECTORY ? !delete_tree(full) : !dos_remove(full.c_str())) {
            dos_find_close(&find);
            return 0;
        }
    }
    // Reached only when the listing has run out and all it returned is gone; the folder itself
    // goes last because it must be empty.
    return dos_rmdir(path.c_str());
}

TEST_F(DosListing, AFolderCanBeEmptiedWhileListed) {
    make_folder("C/TREE");
    make_folder("C/TREE/INNER");
    write_host("C/TREE/INNER/ONE.GIF", "1");
    write_host("C/TREE/TWO.GIF", "2");
    write_host("C/TREE/THREE.GIF", "3");
    EXPECT_EQ(delete_tree("C:\\TREE"), 1);
    EXPECT_EQ(dos_exists("C:\\TREE"), 0);

    // In byte order ".hidden" comes first, so the walk stops before it has removed anything.
    EXPECT_EQ(delete_tree("C:\\LIST"), 0);  // ".hidden" stops the walk
    EXPECT_EQ(dos_exists("C:\\LIST\\.hidden"), 1);
}

// Read-only means the user cannot write it, or nobody may: a file without write permission is
// read-only to root as well. As root the checks run once more in a child that has become
// "nobody", over files that root owns (one it may not write for want of the rights).
TEST_F(DosListing, ReadOnlyIsWhatTheUserCannotWrite) {
    // The child that becomes "nobody" has to pass through the temporary folder, and removing or
    // renaming a file needs write permission on the folder that holds it, hence 0777 below.
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    ASSERT_EQ(chmod(host("C").c_str(), 0777), 0);
    make_folder("C/RO");
    ASSERT_EQ(chmod(host("C/RO").c_str(), 0777), 0);
    write_host("C/RO/LOCKED.TXT", "keep");
    write_host("C/RO/OPEN.TXT", "free");
    write_host("C/RO/NEW.TXT", "new");
    ASSERT_EQ(chmod(host("C/RO/LOCKED.TXT").c_str(), 0444), 0);
    ASSERT_EQ(chmod(host("C/RO/OPEN.TXT").c_str(), 0666), 0);
    ASSERT_EQ(chmod(host("C/RO/NEW.TXT").c_str(), 0666), 0);

    // Each check has its own bit, so one number names all that failed: 5 means the first and the
    // third. A bit mask also fits in a child's exit status, where test macros would not reach the
    // parent.
    auto checks = []() {
        int failed = 0;
        DosFind find;
        unsigned locked = 0, open = 0;
        for (int more = dos_find_first("C:\\RO\\*.TXT", 0, &find); more; more = dos_find_next(&find))
            (std::string(find.name) == "LOCKED.TXT" ? locked : open) |= find.attributes;
        if (!(locked & DOS_ATTR_READONLY)) failed |= 1;
        if (open & DOS_ATTR_READONLY) failed |= 2;
        if (dos_remove("C:\\RO\\LOCKED.TXT") != 0) failed |= 4;           // DOS refuses it
        if (dos_rename("C:\\RO\\NEW.TXT", "C:\\RO\\LOCKED.TXT") != 0) failed |= 8;
        if (dos_remove("C:\\RO\\OPEN.TXT") != 1) failed |= 16;
        return failed;
    };
    EXPECT_EQ(checks(), 0) << "failed checks, as bits";
    if (geteuid() == 0) {
        // The first run removed OPEN.TXT, and the child needs it again.
        write_host("C/RO/OPEN.TXT", "free");
        ASSERT_EQ(chmod(host("C/RO/OPEN.TXT").c_str(), 0666), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, since a process that has given up root may no longer change
            // it. Status 100 cannot be mistaken for failed checks, whose bits add up to 31 at
            // most.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
            _exit(checks());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks, as bits";
    }
    EXPECT_EQ(read_host("C/RO/LOCKED.TXT"), "keep");
    EXPECT_EQ(read_host("C/RO/OPEN.TXT"), "<missing>");
}

TEST_F(DosListing, FreeSpaceInClusters) {
    DosFreeSpace space;
    ASSERT_EQ(dos_free_space(3, &space), 1);
    DosFreeSpace current;
    // Drive 0 means the current drive, which is C: here, so both calls must agree.
    ASSERT_EQ(dos_free_space(0, &current), 1);
    EXPECT_EQ(current.total_clusters, space.total_clusters);
    EXPECT_GT(space.bytes_per_sector, 0u);
    EXPECT_GT(space.sectors_per_cluster, 0u);
    EXPECT_LE(space.available_clusters, space.total_clusters);
    unsigned long cluster = space.sectors_per_cluster * space.bytes_per_sector;
    EXPECT_LE(space.total_clusters * cluster, 0x7FFFFFFFUL);  // within DOS's 2 GB

    struct statvfs vfs;
    ASSERT_EQ(statvfs(host("C").c_str(), &vfs), 0);
    unsigned long host_free = vfs.f_bavail * vfs.f_frsize;
    unsigned long dos_free = space.available_clusters * cluster;
    // A large host disk is cut to the most whole clusters that stay under 2 GB. With clusters of
    // 32768 bytes that is 65535 of them, or 2147450880 bytes.
    EXPECT_EQ(dos_free, std::min(host_free, 0x7FFFFFFFUL / cluster * cluster));
    EXPECT_EQ(dos_free_space(9, &space), 0);
}

}  // namespace
