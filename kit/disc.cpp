// The disc's files: folders made on the host, bytes through the DOS layer's host files.
#include "kit/disc.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "pictures/bmp_writer.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"

namespace {

// Writes the disc's files and the ones beside it through the DOS layer's file handles.
// disc_set_root must run first, since the paths are built from the strings it stores. The disc
// writers turn a DOS path into a host path, make its folders, write, and close through finish,
// whose result counts towards success. gif_bytes instead passes a picture through a scratch file
// and returns its bytes.
std::string g_root;
std::string g_out;
std::string g_previews;

// Makes each folder on the way down: "out/VANTAPOL" gives "out", then the whole path. Starting at
// 1 skips a leading slash. Results are ignored because mkdir also fails on a folder that exists; a
// folder that is really absent shows when the file is opened.
void make_dirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

std::string parent(const std::string& path) { return path.substr(0, path.rfind('/')); }

// A handle returned from here must be passed to finish, which closes it; null means the failure is
// already reported.
DosFile* create(const std::string& dos_path) {
    std::string host = disc_host_path(dos_path);
    make_dirs(parent(host));
    DosFile* f = dos_open_host(host.c_str(), "wb");
    if (!f) fprintf(stderr, "vtp_kit: cannot create %s\n", host.c_str());
    return f;
}

int finish(DosFile* f, const std::string& dos_path) {
    if (dos_close(f) != 0) {
        fprintf(stderr, "vtp_kit: writing %s failed\n", dos_path.c_str());
        return 0;
    }
    return 1;
}

}  // namespace

void disc_set_root(const std::string& out_dir) {
    g_out = out_dir;
    g_root = out_dir + "/VANTAPOL";
    make_dirs(g_root);
}

std::string disc_host_path(const std::string& dos_path) {
    std::string p = dos_path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return g_root + "/" + p;
}

void disc_set_preview_dir(const std::string& dir) {
    g_previews = dir;
    if (!dir.empty()) make_dirs(dir);
}
bool previews_wanted() { return !g_previews.empty(); }
std::string preview_path(const std::string& name) { return g_previews + "/" + name; }

int disc_write_bytes(const std::string& dos_path, const std::vector<uint8_t>& bytes) {
    DosFile* f = create(dos_path);
    if (!f) return 0;
    const bool written = dos_write(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // finish stands first in the && so that the file is closed even after a short write.
    return finish(f, dos_path) && written;
}

int disc_write_text(const std::string& dos_path, const std::string& text) {
    std::vector<uint8_t> bytes;
    // Expects bare LF line ends; text that already has CR LF would come out as CR CR LF.
    for (char c : text) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back((uint8_t)c);
    }
    return disc_write_bytes(dos_path, bytes);
}

int disc_write_gif(const std::string& dos_path, const uint8_t* pixels, const Palette& palette, int width, int height) {
    DosFile* f = create(dos_path);
    if (!f) return 0;
    auto encoder = std::make_unique<GifEncoder>();
    int ok = write_gif_file(encoder.get(), pixels, palette, width, height, f);
    return finish(f, dos_path) && ok;
}

int disc_write_bmp(const std::string& dos_path, const uint8_t* pixels, int width, int height, const Palette& palette,
                   int bits) {
    DosFile* f = create(dos_path);
    if (!f) return 0;
    const int written = write_pixels_bmp_file(f, pixels, width, height, palette, bits);
    return finish(f, dos_path) && written;
}

int side_write_gif(const std::string& name, const uint8_t* pixels, const Palette& palette, int width, int height) {
    // Built from g_out, not g_root, so the file stays outside the disc's tree; backslashes in the
    // name are not converted.
    std::string host = g_out + "/scenes/" + name;
    make_dirs(parent(host));
    DosFile* f = dos_open_host(host.c_str(), "wb");
    if (!f) return 0;
    auto encoder = std::make_unique<GifEncoder>();
    int ok = write_gif_file(encoder.get(), pixels, palette, width, height, f);
    return finish(f, name) && ok;
}

// The scratch name is fixed, so calls must not overlap, and the root folder must exist already. An
// empty result means that the scratch file could not be opened or held nothing.
std::vector<uint8_t> gif_bytes(const uint8_t* pixels, const Palette& palette, int width, int height) {
    // The encoder writes to a file; a scratch file beside the disc keeps it the one encoder.
    std::string scratch = g_root + "/../.object.gif";
    std::vector<uint8_t> bytes;
    DosFile* f = dos_open_host(scratch.c_str(), "wb");
    if (!f) return bytes;
    auto encoder = std::make_unique<GifEncoder>();
    write_gif_file(encoder.get(), pixels, palette, width, height, f);
    dos_close(f);
    f = dos_open_host(scratch.c_str(), "rb");
    if (!f) return bytes;
    long size = dos_file_size(f);
    bytes.resize(size > 0 ? (size_t)size : 0);
    dos_read(bytes.data(), 1, bytes.size(), f);
    dos_close(f);
    remove(scratch.c_str());
    return bytes;
}

// Low byte first: 0x1234 is stored as 34 12. Higher bits of v are dropped.
void put16(std::vector<uint8_t>& out, int v) {
    out.push_back((uint8_t)(v & 255));
    out.push_back((uint8_t)((v >> 8) & 255));
}

// Low half first, so 0x12345678 becomes 78 56 34 12.
void put32(std::vector<uint8_t>& out, long v) {
    put16(out, (int)(v & 0xFFFF));
    put16(out, (int)((v >> 16) & 0xFFFF));
}
