// Fuzzing ".pal" files, from memory and as files: 16 colours or a refusal, never a read past them.
// Then the way the installer uses one: the input's first PAL_FILE_BYTES are the palette and the
// rest a GIF picture, converted as a 16-colour installation converts its pictures (read, dithered
// onto the palette, written back); a picture that converts holds only the 16 colours.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "display/screen.h"
#include "installer/install_files.h"
#include "installer/pal_file.h"
#include "pictures/gif_reader.h"
#include "platform/dos.h"
#include "platform/host.h"

namespace {

bool set_up() {
    static bool done = false;
    if (done) return true;
    char shm[] = "/dev/shm/vtp-pal-fuzz-XXXXXX", tmp[] = "/tmp/vtp-pal-fuzz-XXXXXX";
    const char* folder = mkdtemp(shm);
    if (!folder) folder = mkdtemp(tmp);
    if (!folder) return false;
    const std::string c = std::string(folder) + "/C";
    mkdir(c.c_str(), 0777);
    HostOptions o;
    o.headless = true;
    o.script_end_exits = false;
    o.drives['C' - 'A'] = c;
    if (host_start(o) != 1) return false;
    settings_defaults();
    // The installer's screen, where the conversion shows its progress.
    done = set_screen_mode(SCREEN_16) && dos_map_drive('Z', folder) && dos_set_drive(26);
    return done;
}

void write_file(const char* path, const uint8_t* data, size_t size) {
    DosFile* f = dos_open(path, "wb");
    if (!f || (size && dos_write(data, 1, size, f) != size) || dos_close(f) != 0) abort();
}

int check_sink(GifDescriptor* d, const uint8_t* pixels, int) {
    for (int x = 0; x < d->width; ++x)
        if (pixels[x] > 15) abort();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!set_up()) return 0;
    // Exactly the input's bytes, so a read past them shows under AddressSanitizer.
    uint8_t* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (size) memcpy(copy, data, size);
    Palette palette{};
    const int ok = pal_from_bytes(copy, size, palette);
    if (ok != (size >= PAL_FILE_BYTES ? 1 : 0)) abort();
    free(copy);
    write_file("Z:\\TEST.PAL", data, size);
    Palette from_file{};
    if (load_pal_file("Z:\\TEST.PAL", from_file) != ok) abort();
    if (ok && memcmp(&palette, &from_file, sizeof palette) != 0) abort();
    if (!ok) return 0;

    const size_t picture = size - PAL_FILE_BYTES;
    write_file("Z:\\TEST.GIF", data + PAL_FILE_BYTES, picture);
    if (!convert_picture("Z:\\TEST.GIF", "Z:\\TEST.PAL")) return 0;
    std::vector<uint8_t> written;
    if (!dos_read_file("Z:\\TEST.GIF", 1 << 20, &written)) abort();
    GifDescriptor d{};
    d.extension_handler = skip_gif_extension;
    d.line_sink = check_sink;
    if (read_gif_memory(written.data(), written.size(), &d) != GIF_SUCCESS) abort();
    return 0;
}
