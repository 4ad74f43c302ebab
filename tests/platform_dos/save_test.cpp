// Safe saving, special files and the disk space seam.
#include "dos_fixture.h"

#include "platform/dos.h"

#include <dirent.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks saving through a temporary file that replaces its target only at the commit, along with
// special files, bounded reads and the artificial disk limit. A save is opened, written and then
// committed, cancelled or closed; only a commit that succeeds may change the target. Most tests
// therefore compare both the target's bytes and the folder's full list of entries, so that a
// leftover temporary file shows up. Everything happens on a drive C: mapped to a fresh folder,
// with the limit taken off again after each test.
class DosSave : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        make_folder("C");
        make_folder("C/OUT");
        ASSERT_EQ(dos_map_drive('C', host("C")), 1);
        ASSERT_EQ(dos_set_drive(3), 1);
    }
    void TearDown() override {
        // Here -1 means no limit. It is taken off even when a test stops half way, so the next one
        // starts without it.
        dos_set_disk_limit(3, -1);
        DosTest::TearDown();
    }

    // Every entry of a host folder, hidden ones too, in byte order.
    std::vector<std::string> entries(const std::string& relative) const {
        // A folder that cannot be opened gives an empty list, just like an empty one.
        std::vector<std::string> names;
        if (DIR* d = opendir(host(relative).c_str())) {
            while (const dirent* e = readdir(d))
                if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Returns -1 when the open is refused, otherwise the commit's 1 or 0. The count from the write
    // is not looked at, because a short write has to make the commit fail by itself.
    static int save(const char* path, const std::string& bytes) {
        DosFile* f = dos_save_open(path, "wb");
        if (!f) return -1;
        dos_write(bytes.data(), 1, bytes.size(), f);
        return dos_save_commit(f);
    }
};

// What the folder holds when a save has left no temporary file behind.
const std::vector<std::string> kOnlyOld = {"PIC.BMP"};

TEST_F(DosSave, TheTargetChangesOnlyAtTheCommit) {
    write_host("C/OUT/PIC.BMP", "old picture");
    DosFile* f = dos_save_open("OUT\\pic.bmp", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(dos_write("new", 1, 3, f), 3u);
    EXPECT_EQ(read_host("C/OUT/PIC.BMP"), "old picture");
    DosFind find;
    ASSERT_EQ(dos_find_first("OUT\\*.*", 0, &find), 1);  // the new file is not listed
    EXPECT_STREQ(find.name, "PIC.BMP");
    EXPECT_EQ(dos_find_next(&find), 0);
    EXPECT_EQ(dos_save_commit(f), 1);
    EXPECT_EQ(read_host("C/OUT/PIC.BMP"), "new");  // the existing name in its own case
    EXPECT_EQ(entries("C/OUT"), kOnlyOld);
    // Mode "w" is text, so each line feed is written as CR LF and the 4 bytes given become 6 on
    // the disk.
    EXPECT_EQ(dos_save_bytes("OUT\\NEW.TXT", "a\nb\n", 4, "w"), 1);
    EXPECT_EQ(read_host("C/OUT/NEW.TXT"), "a\r\nb\r\n");
}

TEST_F(DosSave, AFailureLeavesTheOldFileAndNothingElse) {
    struct Case {
        const char* what;
        long long disk_free;  // -1 = no limit
        bool cancel, plain_close, target_becomes_folder;
    } cases[] = {
        {"disk full at the first byte", 0, false, false, false},
        {"disk full half way", 5, false, false, false},
        {"cancelled", -1, true, false, false},
        {"closed without a commit", -1, false, true, false},
        {"rename refused", -1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight to the host and before the limit is set, so every case starts from the
        // same old file and that file takes nothing from the limit.
        write_host("C/OUT/PIC.BMP", "old picture");
        dos_set_disk_limit(3, c.disk_free);
        DosFile* f = dos_save_open("C:\\OUT\\PIC.BMP", "wb");
        ASSERT_NE(f, nullptr);
        size_t wrote = dos_write("new picture, longer", 1, 19, f);
        if (c.disk_free >= 0) {
            EXPECT_EQ(wrote, size_t(c.disk_free));  // a short write
        }
        // The target becomes a folder only after the open has accepted it, so the refusal has to
        // come from the commit.
        if (c.target_becomes_folder) {
            ASSERT_EQ(unlink(host("C/OUT/PIC.BMP").c_str()), 0);
            make_folder("C/OUT/PIC.BMP");
        }
        if (c.cancel) dos_save_cancel(f);
        else if (c.plain_close) EXPECT_EQ(dos_close(f), EOF);
        else EXPECT_EQ(dos_save_commit(f), 0);
        if (c.target_becomes_folder) {
            EXPECT_EQ(entries("C/OUT/PIC.BMP"), std::vector<std::string>());
            ASSERT_EQ(rmdir(host("C/OUT/PIC.BMP").c_str()), 0);
        } else {
            EXPECT_EQ(read_host("C/OUT/PIC.BMP"), "old picture");
            EXPECT_EQ(entries("C/OUT"), kOnlyOld);
        }
        if (c.disk_free >= 0) {
            // What the failed save took is free again.
            DosFreeSpace space;
            ASSERT_EQ(dos_free_space(3, &space), 1);
            // Free space is told in whole clusters, so the limit is rounded down the same way: 5
            // bytes with a cluster of 512 come to 0.
            EXPECT_EQ(space.available_clusters * space.sectors_per_cluster * space.bytes_per_sector,
                      (unsigned long)(c.disk_free / (space.sectors_per_cluster * space.bytes_per_sector)) *
                          space.sectors_per_cluster * space.bytes_per_sector);
        }
    }
}

// A save killed before its commit leaves its new file; the next save beside it, at its start or
// at its success, removes such files, and nothing else: not another save's while it runs (in this
// process or another), not a link, a folder or a name a save would not give.
TEST_F(DosSave, NewFilesLeftByKilledSavesGoAtTheNextSave) {
    // This folder and the link below bear names a save could give, while the names in the list
    // only come close to one. None of them may be removed.
    make_folder("C/OUT/.vtpsave4");
    write_host("C/KEEP.TXT", "outside");
    link("../KEEP.TXT", "C/OUT/.vtpsave3");
    const std::vector<std::string> others = {".vtpsave", ".vtpsave1.bak", ".vtpsavex", "vtpsave2"};
    for (const std::string& name : others) write_host("C/OUT/" + name, "not a save's");

    // The child writes one byte to the pipe once its half picture is written, so the parent never
    // looks at the folder too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {  // a save in another title, cut off while it writes
        DosFile* f = dos_save_open("OUT\\OTHER.BMP", "wb");
        if (!f || dos_write("half a picture", 1, 14, f) != 14 || write(ready[1], "r", 1) != 1) _exit(1);
        // Keeps the save open and unfinished until the parent kills the process.
        pause();
        _exit(0);
    }
    // With the parent's own writing end closed, a child that dies early makes the read return 0
    // instead of waiting for ever.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    DosFile* mine = dos_save_open("OUT\\MINE.BMP", "wb");  // a save of this one, still open
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(dos_write("mine", 1, 4, mine), 4u);
    write_host("C/OUT/.vtpsave17", std::string(5000, 's'));  // left by an earlier kill

    // Taken while both running saves have their files in the folder. Only the stray one is struck
    // out, so the comparison below fails if a running save's file is removed too.
    std::vector<std::string> kept = entries("C/OUT");
    kept.erase(std::find(kept.begin(), kept.end(), ".vtpsave17"));
    EXPECT_EQ(save("OUT\\PIC.BMP", "picture"), 1);
    kept.push_back("PIC.BMP");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries("C/OUT"), kept);  // the running saves' files stay

    kill(saver, SIGKILL);
    // Waits until the killed process is really gone; only then does its file belong to no running
    // save.
    ASSERT_EQ(waitpid(saver, nullptr, 0), saver);
    EXPECT_EQ(save("OUT\\PIC.BMP", "again"), 1);
    // This commit can only succeed if the two saves made meanwhile left this one's file in place.
    EXPECT_EQ(dos_save_commit(mine), 1);
    std::vector<std::string> expected = others;
    for (const char* name : {".vtpsave3", ".vtpsave4", "MINE.BMP", "PIC.BMP"}) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries("C/OUT"), expected);
    for (const std::string& name : others) EXPECT_EQ(read_host("C/OUT/" + name), "not a save's");
    EXPECT_EQ(read_host("C/KEEP.TXT"), "outside");
    EXPECT_EQ(read_host("C/OUT/MINE.BMP"), "mine");

    // One that appears while a save runs goes when it succeeds; a save that fails removes none.
    DosFile* f = dos_save_open("OUT\\PIC.BMP", "wb");
    ASSERT_NE(f, nullptr);
    // Made after the open, so the clearing at the save's start has already passed; the cancel must
    // leave it.
    write_host("C/OUT/.vtpsave9", "stray");
    dos_save_cancel(f);
    EXPECT_EQ(read_host("C/OUT/.vtpsave9"), "stray");
    f = dos_save_open("OUT\\NEW.BMP", "wb");
    ASSERT_NE(f, nullptr);
    // The open just above cleared .vtpsave9 at its start. This one comes too late for that and is
    // left to the commit.
    write_host("C/OUT/.vtpsave8", "stray");
    EXPECT_EQ(dos_save_commit(f), 1);
    EXPECT_EQ(read_host("C/OUT/.vtpsave8"), "<missing>");
    EXPECT_EQ(read_host("C/OUT/.vtpsave9"), "<missing>");
}

// A save that does not replace its target gives back what it took of a limited drive: the free
// space counts whole clusters, so the limit is two of them and the save takes part of one.
TEST_F(DosSave, ASaveGivenUpGivesItsSpaceBack) {
    DosFreeSpace space;
    ASSERT_EQ(dos_free_space(3, &space), 1);
    const unsigned long cluster = space.sectors_per_cluster * space.bytes_per_sector;
    auto free_clusters = []() {
        DosFreeSpace now;
        // The value for a failed call can equal neither of the counts expected below, 1 and 2.
        return dos_free_space(3, &now) == 1 ? now.available_clusters : ~0ul;
    };
    dos_set_disk_limit(3, 2 * (long long)cluster);
    for (const char* way : {"cancelled", "closed without a commit", "commit refused"}) {
        SCOPED_TRACE(way);
        DosFile* f = dos_save_open("OUT\\PIC.BMP", "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(dos_write(std::string(100, 'n').data(), 1, 100, f), 100u);
        // The 100 bytes break into one of the two clusters, so only one whole cluster is still
        // free.
        EXPECT_EQ(free_clusters(), 1ul);
        // The first two letters choose the way out: "ca" cancels, "cl" closes, and the rest
        // commits.
        if (way[0] == 'c' && way[1] == 'a') {
            dos_save_cancel(f);
        } else if (way[1] == 'l') {
            EXPECT_EQ(dos_close(f), EOF);
        } else {
            make_folder("C/OUT/PIC.BMP");  // a folder is never saved over
            EXPECT_EQ(dos_save_commit(f), 0);
            ASSERT_EQ(rmdir(host("C/OUT/PIC.BMP").c_str()), 0);
        }
        EXPECT_EQ(free_clusters(), 2ul);
        EXPECT_EQ(entries("C/OUT"), std::vector<std::string>());
    }
}

TEST_F(DosSave, WhatCannotBeSavedOverIsRefusedUntouched) {
    write_host("C/OUT/RO.TXT", "read only");
    chmod(host("C/OUT/RO.TXT").c_str(), 0444);
    make_folder("C/OUT/FOLDER.BMP");
    ASSERT_EQ(mkfifo(host("C/OUT/PIPE.BMP").c_str(), 0666), 0);
    // In turn a folder, a pipe, a name in a missing folder, an unmapped drive and a path with no
    // file name.
    const char* refused[] = {"OUT\\FOLDER.BMP", "OUT\\PIPE.BMP", "MISSING\\X.BMP", "E:\\X.BMP", "OUT\\"};
    for (const char* path : refused) {
        EXPECT_EQ(dos_save_open(path, "wb"), nullptr) << path;
        EXPECT_EQ(dos_can_create(path), 0) << path;
    }
    // Read-only even to root, who may write anything: nobody has the right to write it.
    EXPECT_EQ(dos_save_open("OUT\\RO.TXT", "w"), nullptr);
    EXPECT_EQ(dos_can_create("OUT\\RO.TXT"), 0);
    EXPECT_EQ(dos_open("OUT\\RO.TXT", "w"), nullptr);
    EXPECT_EQ(dos_open("OUT\\RO.TXT", "r+b"), nullptr);
    EXPECT_EQ(dos_open("OUT\\RO.TXT", "a"), nullptr);
    EXPECT_EQ(read_host("C/OUT/RO.TXT"), "read only");
    EXPECT_EQ(dos_save_open("OUT\\X.TXT", "r"), nullptr);  // a save writes
    // The refused opens must not leave a temporary file either.
    EXPECT_EQ(entries("C/OUT"), (std::vector<std::string>{"FOLDER.BMP", "PIPE.BMP", "RO.TXT"}));
}

TEST_F(DosSave, CanCreateTouchesNothing) {
    write_host("C/OUT/OLD.DAT", "keep me");
    EXPECT_EQ(dos_can_create("OUT\\OLD.DAT"), 1);
    EXPECT_EQ(read_host("C/OUT/OLD.DAT"), "keep me");
    EXPECT_EQ(dos_can_create("OUT\\NEW.DAT"), 1);
    EXPECT_EQ(entries("C/OUT"), std::vector<std::string>{"OLD.DAT"});
}

TEST_F(DosSave, ASaveThroughALinkReplacesTheFileItLeadsTo) {
    make_folder("C/REAL");
    write_host("C/REAL/PIC.BMP", "old");
    link("../REAL/PIC.BMP", "C/OUT/LINK.BMP");
    EXPECT_EQ(save("OUT\\LINK.BMP", "new"), 1);
    EXPECT_EQ(read_host("C/REAL/PIC.BMP"), "new");
    // lstat looks at the link itself, where stat would follow it and see the plain file. The link
    // must survive while the file behind it is replaced.
    struct stat st;
    ASSERT_EQ(lstat(host("C/OUT/LINK.BMP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(DosSave, SpecialFilesAreNoFilesAndNeverWaitedOn) {
    ASSERT_EQ(mkfifo(host("C/PIPE").c_str(), 0666), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sock_path = host("C/SOCK");
    // sun_path is a short fixed array; strictly less leaves room for the closing zero copied
    // below.
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    memcpy(addr.sun_path, sock_path.c_str(), sock_path.size() + 1);
    // Binding is what puts the socket's entry into the folder.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    make_folder("C/DIR");
    write_host("C/FILE", "x");
    for (const char* path : {"PIPE", "SOCK", "DIR"}) {
        // Opening a pipe in the ordinary way waits for a partner at its other end, and there is
        // none here, so a wrong open would hang the test.
        for (const char* mode : {"r", "rb", "w", "a", "r+b"}) EXPECT_EQ(dos_open(path, mode), nullptr) << path << mode;
        EXPECT_EQ(dos_is_file(path), 0) << path;
        std::vector<unsigned char> bytes;
        EXPECT_EQ(dos_read_file(path, 100, &bytes), 0) << path;
    }
    close(sock);
    EXPECT_EQ(dos_is_file("FILE"), 1);
    EXPECT_EQ(dos_is_file("MISSING"), 0);
    DosFind find;  // the folder still lists as a folder
    // PIPE and SOCK must not turn up between the three entries that follow, even though both are
    // in the folder.
    ASSERT_EQ(dos_find_first("*.*", DOS_ATTR_DIRECTORY, &find), 1);
    EXPECT_STREQ(find.name, "DIR");
    ASSERT_EQ(dos_find_next(&find), 1);
    EXPECT_STREQ(find.name, "FILE");
    ASSERT_EQ(dos_find_next(&find), 1);
    EXPECT_STREQ(find.name, "OUT");
    EXPECT_EQ(dos_find_next(&find), 0);
    EXPECT_EQ(dos_chdir("DIR"), 1);
}

TEST_F(DosSave, WholeFileReadsStopAtTheirLimit) {
    write_host("C/BIG", std::string(1000, 'b'));
    std::vector<unsigned char> bytes;
    ASSERT_EQ(dos_read_file("BIG", 64, &bytes), 1);
    EXPECT_EQ(bytes.size(), 64u);
    EXPECT_GE(bytes.capacity(), 64u);
    // The capacity shows that the read itself stopped at 64 bytes, rather than taking in all 1000
    // and cutting them down.
    EXPECT_LT(bytes.capacity(), 1000u);
    ASSERT_EQ(dos_read_file("BIG", 5000, &bytes), 1);
    EXPECT_EQ(bytes.size(), 1000u);
}

TEST_F(DosSave, TheDiskLimitCountsWritesAndRemovals) {
    // The limit is a running balance. A.TXT takes 60 of the 100 bytes and leaves 40; B.TXT wants
    // 41, since its line feed becomes two bytes, and gets 40, which leaves 0.
    dos_set_disk_limit(3, 100);
    DosFile* f = dos_open("A.TXT", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_printf(f, "%s", std::string(60, 'a').c_str()), 60);
    EXPECT_EQ(dos_close(f), 0);
    f = dos_open("B.TXT", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_puts("12345678901234567890\n1234567890123456789", f), EOF);  // 41 bytes, 40 fit
    // The close reports the earlier short write once more, so a caller that checks only the close
    // still learns of it.
    EXPECT_EQ(dos_close(f), EOF);
    EXPECT_EQ(read_host("C/B.TXT").size(), 40u);
    // Gives back 60 bytes, which the first save of C.TXT uses up. The second save then finds no
    // room, because the old file keeps its space until it is replaced.
    EXPECT_EQ(dos_remove("A.TXT"), 1);
    EXPECT_EQ(dos_save_bytes("C.TXT", std::string(60, 'c').data(), 60, "wb"), 1);
    EXPECT_EQ(dos_save_bytes("C.TXT", std::string(60, 'd').data(), 60, "wb"), 0);  // both must fit for a moment
    EXPECT_EQ(read_host("C/C.TXT"), std::string(60, 'c'));
    f = dos_open("B.TXT", "wb");  // emptying a file frees its 40 bytes
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_close(f), 0);
    EXPECT_EQ(dos_save_bytes("C.TXT", std::string(40, 'd').data(), 40, "wb"), 1);
    EXPECT_EQ(dos_save_bytes("C.TXT", "e", 1, "wb"), 1);  // the 40 replaced came back
}

// A real small file system, where the test may make one: the kernel's own full disk.
TEST_F(DosSave, ARealFullDiskKeepsTheOldFile) {
    make_folder("small");
    // Mounting normally needs root, so the test is skipped where it is not allowed.
    if (mount("tmpfs", host("small").c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    write_host("small/PIC.BMP", std::string(4000, 'o'));
    ASSERT_EQ(dos_map_drive('F', host("small")), 1);
    // 64 KB can never fit in the 16 KB file system, whatever the old file takes.
    EXPECT_EQ(save("F:\\PIC.BMP", std::string(64 * 1024, 'n')), 0);
    EXPECT_EQ(read_host("small/PIC.BMP"), std::string(4000, 'o'));
    EXPECT_EQ(entries("small"), kOnlyOld);
    // Works only if the failed save gave its space back, since the old and the new file must be on
    // the disk together until the commit.
    EXPECT_EQ(save("F:\\PIC.BMP", std::string(5000, 'n')), 1);
    EXPECT_EQ(read_host("small/PIC.BMP"), std::string(5000, 'n'));
    // A mounted folder cannot be removed, so this comes before the temporary folder is cleared
    // away.
    umount(host("small").c_str());
}

}  // namespace
