// The installation media: the CD's program files on the title disc, and six floppy images
// packed from the disc's files as the floppy manifest lists them.
#include "kit/media.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "installer/manifest.h"
#include "installer/media_sums.h"
#include "installer/packed_file.h"
#include "kit/disc.h"
#include "kit/menus.h"
#include "platform/dos.h"

namespace {

// Program files of the DOS title that have no work to do on this host: each says what takes
// its place. The installation copies them like the rest.
const char kProgramStandIn[] =
    "Vantapolis\n"
    "\n"
    "This file stands for the title's main program. On this computer the program is\n"
    "`vantapol`; start it in the folder you installed into with the starter:\n"
    "\n"
    "    vantapolis-go --start=INSTALL-FOLDER\n"
    "\n"
    "INSTALL-FOLDER being the one you chose, such as C:\\VANTA.CD (from the CD) or\n"
    "C:\\VANTA.3D (from floppies), the installer's defaults.\n";

const char kRuntimeStandIn[] =
    "Vantapolis runtime\n"
    "\n"
    "This file stands for the 32-bit runtime the title needed under DOS. The programs on this\n"
    "computer need none; it is kept so that an installed folder holds what the disc holds.\n";

const char kReadMe[] =
    "Vantapolis: a world of stereograms\n"
    "\n"
    "Installing\n"
    "  From the CD:     vantapol-install\n"
    "  From floppies:   vantapol-install -f --drive=A:FOLDER-OF-DISC-1 --start=A:\\VANTAPOL\n"
    "  The installer asks for each further disc; put it in the drive, then click.\n"
    "\n"
    "Starting\n"
    "  In the folder you installed into, type GO; on this computer run\n"
    "      vantapolis-go --start=INSTALL-FOLDER\n"
    "  with the folder you chose, such as C:\\VANTA.CD. It starts the title, runs the\n"
    "  outside games when the game menu asks for them, and brings the title back afterwards.\n"
    "\n"
    "Seeing the stereograms\n"
    "  Hold your face close to the screen and look through it, as if at something far\n"
    "  away. Move back slowly, keeping your eyes relaxed, until the hidden scene appears.\n";

// The batch file only prints the command to type. It starts nothing by itself, and the user puts
// in the folder.
const char kGoBat[] =
    "@echo off\n"
    "rem Starts Vantapolis from the folder it was installed into.\n"
    "rem On this computer the starter is vantapolis-go, given that folder.\n"
    "rem It runs the outside games on the title's status 101 and 102 and then\n"
    "rem starts the title again with -resume (see go2.bat).\n"
    "echo Start Vantapolis with:  vantapolis-go --start=INSTALL-FOLDER\n"
    "echo INSTALL-FOLDER is the folder you installed into, such as C:\\VANTA.CD\n";

const char kGo2Bat[] =
    "@echo off\n"
    "rem Brings Vantapolis back to its game menu after an outside game.\n"
    "rem vantapolis-go does this by itself; by hand it is:\n"
    "echo Back to the game menu with:  vantapol --start=INSTALL-FOLDER -resume\n";

// `n` is 1 or 2: the number goes into the program's name, while the wording calls anything but 1
// the second game.
std::string game_stand_in(int n) {
    return "Vantapolis outside game " + std::to_string(n) + "\n\nThis file stands for the title's " +
           (n == 1 ? "first" : "second") + " outside game. On this computer the game is the program\n" +
           "`vantapolis-game" + std::to_string(n) + "`, which the starter `vantapolis-go` runs when the game menu\n" +
           "hands over to it, bringing the title back afterwards.\n";
}

// Set before make_media runs; while it is empty, no floppies are made.
std::string g_floppies;

// Makes the parents first, one prefix at a time: "out/disc1/vantapol" gives "out", "out/disc1",
// then the whole path. Starting at 1 skips the empty prefix before a leading slash. The result of
// mkdir is ignored, because a folder that exists already is no error; a real failure shows when
// the file is created.
void make_dirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

std::string host_form(const std::string& dos_path) {
    std::string p = dos_path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// Replaces the contents of `bytes` with the whole file. It returns false when the file cannot be
// opened or yields fewer bytes than its size; an empty file succeeds with an empty vector.
bool read_host(const std::string& host, std::vector<uint8_t>* bytes) {
    DosFile* f = dos_open_host(host.c_str(), "rb");
    if (!f) return false;
    long size = dos_file_size(f);
    bytes->assign(size_t(size > 0 ? size : 0), 0);
    // Nothing is read for an empty file, whose vector may have no storage to point at.
    size_t got = bytes->empty() ? 0 : dos_read(bytes->data(), 1, bytes->size(), f);
    dos_close(f);
    return got == bytes->size();
}

// The floppy's file: "<floppies>/discN/vantapol/<path>".
std::string floppy_path(int disc, const std::string& dos_path) {
    return g_floppies + "/disc" + std::to_string(disc) + "/vantapol/" + host_form(dos_path);
}

// `host` must contain a slash, as the names from floppy_path do: everything before the last one is
// made as folders. The caller owns the returned file and must close it.
DosFile* create_host(const std::string& host) {
    make_dirs(host.substr(0, host.rfind('/')));
    DosFile* f = dos_open_host(host.c_str(), "wb");
    if (!f) std::fprintf(stderr, "vtp_kit: cannot create %s\n", host.c_str());
    return f;
}

int write_host(const std::string& host, const std::vector<uint8_t>& bytes) {
    DosFile* f = create_host(host);
    if (!f) return 0;
    size_t put = bytes.empty() ? 0 : dos_write(bytes.data(), 1, bytes.size(), f);
    // The close comes first in the test, so the file is closed even after a short write. Its
    // result counts too, since buffered bytes may fail only at that point.
    return dos_close(f) == 0 && put == bytes.size();
}

int write_packed(const std::string& host, const std::vector<uint8_t>& bytes) {
    DosFile* f = create_host(host);
    if (!f) return 0;
    int ok = write_packed_file(bytes.data(), long(bytes.size()), f);
    return dos_close(f) == 0 && ok;
}

// Entries of these four types go onto the floppies packed and under a packed name; the others are
// copied byte for byte.
bool packed_type(char type) { return type == 'U' || type == 'W' || type == 'Q' || type == 'I'; }

// The line of the checksum list for a file as the medium holds it; empty when it is not there.
std::string sums_line(const std::string& host, const std::string& dos_path) {
    std::vector<uint8_t> bytes;
    if (!read_host(host, &bytes)) return std::string();
    char line[MEDIA_SUMS_LINE_MAX + 2];
    const int n = std::snprintf(line, sizeof line, "%08X %lu %s\r\n", unsigned(media_crc32(0, bytes.data(), bytes.size())),
                                (unsigned long)bytes.size(), dos_path.c_str());
    return n > 0 && n < int(sizeof line) ? std::string(line) : std::string();
}

int write_sums(const std::string& host, const std::string& text) {
    return write_host(host, std::vector<uint8_t>(text.begin(), text.end()));
}

// Each floppy's list: every file its entries are read from, as it lies on that floppy.
int write_floppy_sums() {
    std::string lists[FLOPPY_DISCS + 1];
    for (const char* entry : flop_flist) {
        char name[128];
        if (packed_type(entry_type(entry))) packed_name(entry_path(entry), name, sizeof name);
        else std::snprintf(name, sizeof name, "%s", entry_path(entry));
        lists[entry_disc(entry)] += sums_line(floppy_path(entry_disc(entry), name), name);
    }
    int ok = 1;
    for (int disc = 1; disc <= FLOPPY_DISCS; ++disc) ok &= write_sums(floppy_path(disc, MEDIA_SUMS_FILE), lists[disc]);
    return ok;
}

// The CD's list: the files of the CD manifest.
int write_cd_sums() {
    std::string list;
    for (const char* entry : cd_flist) list += sums_line(disc_host_path(entry_path(entry)), entry_path(entry));
    return write_sums(disc_host_path(MEDIA_SUMS_FILE), list);
}

// Every entry of the floppy list from the disc's file of the same path. Files the disc does
// not hold (yet) are named and left out; the kit's tests hold the media to the lists.
int make_floppies() {
    int ok = 1;
    for (int disc = 1; disc <= FLOPPY_DISCS; ++disc)
        ok &= write_host(floppy_path(disc, "disc_" + std::to_string(disc) + ".ids"),
                         std::vector<uint8_t>({'V', 'T', 'P', uint8_t('0' + disc), '\r', '\n'}));
    for (const char* entry : flop_flist) {
        const std::string path = entry_path(entry);
        std::vector<uint8_t> bytes;
        if (!read_host(disc_host_path(path), &bytes)) {
            std::fprintf(stderr, "vtp_kit: floppy %d: %s is not on the disc\n", entry_disc(entry), path.c_str());
            continue;
        }
        if (packed_type(entry_type(entry))) {
            char packed[128];
            packed_name(path.c_str(), packed, sizeof packed);
            ok &= write_packed(floppy_path(entry_disc(entry), packed), bytes);
        } else {
            ok &= write_host(floppy_path(entry_disc(entry), path), bytes);
        }
    }
    ok &= write_floppy_sums();
    // The installer starts from the first disc and shows its title picture from there.
    std::vector<uint8_t> title;
    if (read_host(disc_host_path("bitmaps\\insttitl.gif"), &title))
        ok &= write_host(floppy_path(1, "bitmaps\\insttitl.gif"), title);
    return ok;
}

}  // namespace

void media_set_floppy_dir(const std::string& dir) { g_floppies = dir; }

int make_media() {
    int ok = make_install_title();
    ok &= disc_write_text("vantapol.exe", kProgramStandIn);
    ok &= disc_write_text("vxrun.exe", kRuntimeStandIn);
    ok &= disc_write_text("read.me", kReadMe);
    ok &= disc_write_text("go.bat", kGoBat);
    ok &= disc_write_text("go2.bat", kGo2Bat);
    // The games' own part of the kit may bring program files of its own; those stay.
    for (int n = 1; n <= 2; ++n) {
        const std::string name = "game" + std::to_string(n) + ".exe";
        struct stat st;
        if (stat(disc_host_path(name).c_str(), &st) != 0) ok &= disc_write_text(name, game_stand_in(n));
    }
    ok &= write_cd_sums();
    if (!g_floppies.empty()) ok &= make_floppies();
    return ok;
}
