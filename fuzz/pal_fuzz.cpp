// Fuzzing ".pal" files, from memory and as files: 16 colours or a refusal, never a read past them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "display/screen.h"
#include "installer/pal_file.h"
#include "platform/dos.h"

namespace {

bool set_up() {
    static bool done = false;
    if (done) return true;
    char pattern[] = "/tmp/vtp-pal-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    done = dos_map_drive('Z', pattern) && dos_set_drive(26);
    return done;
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
    DosFile* f = dos_open("Z:\\TEST.PAL", "wb");
    if (!f || (size && dos_write(data, 1, size, f) != size) || dos_close(f) != 0) abort();
    Palette from_file{};
    if (load_pal_file("Z:\\TEST.PAL", from_file) != ok) abort();
    if (ok && memcmp(&palette, &from_file, sizeof palette) != 0) abort();
    return 0;
}
