// Fuzzing the title's text files: "vantapol.cfg" and the index files, read from a real DOS file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "gallery/picture_index.h"
#include "platform/dos.h"
#include "core/settings.h"

namespace {

bool set_up() {
    static std::string folder;
    if (!folder.empty()) return true;
    char pattern[] = "/tmp/vtp-text-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    folder = pattern;
    // Drives count from 1 for A, so 26 is Z. load_settings() is given no path, so Z becomes the
    // current drive before it runs.
    return dos_map_drive('Z', folder) && dos_set_drive(26);
}

void write_dos_file(const char* path, const uint8_t* data, size_t size) {
    DosFile* f = dos_open(path, "wb");
    if (!f) __builtin_trap();
    dos_write(data, 1, size, f);
    dos_close(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!set_up()) return 0;
    write_dos_file("Z:\\vantapol.cfg", data, size);
    load_settings();
    // A zero in the last byte means the path ends inside its array, however long the text in the
    // file was.
    if (g_settings.dest_path[sizeof g_settings.dest_path - 1] != 0) __builtin_trap();
    write_dos_file("Z:\\index.txt", data, size);
    static PictureIndex list;
    read_picture_index("Z:\\index.txt", 1, &list);
    if (list.count < 0 || list.count > PICTURE_INDEX_MAX) __builtin_trap();
    // The same bytes again with the flag at 0, into a list that still holds the first read's
    // results.
    read_picture_index("Z:\\index.txt", 0, &list);
    return 0;
}
