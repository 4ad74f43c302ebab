// Fuzzing the animation reader in both forms: whatever loads must keep every step and every
// frame image inside the frame store.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "animation/animation_file.h"
#include "platform/dos.h"

namespace {

// The reader works on an open file, so each input goes through a file of this process's own.
const std::string& input_path() {
    static const std::string path = "/tmp/vtp-anim-fuzz-" + std::to_string(getpid());
    return path;
}

void check(const Animation& a) {
    if (a.frame_count < 1 || a.frame_count > ANIM_MAX_FRAMES || a.steps < 1 || a.steps > ANIM_MAX_STEPS)
        __builtin_trap();
    for (int i = 0; i < a.frame_count; ++i)
        if (!a.frames[i] || !frame_image_header_ok(a.frames[i])) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Animation a;
    DosFile* out = dos_open_host(input_path().c_str(), "wb");
    if (!out) return 0;
    dos_write(data, 1, size, out);
    dos_close(out);
    for (int compressed = 1; compressed >= 0; --compressed) {
        DosFile* f = dos_open_host(input_path().c_str(), "rb");
        const int result = read_animation(f, compressed, &a, nullptr);
        dos_close(f);
        if (result == ANIM_LOADED) {
            check(a);
            for (int k = 0; k < 300; ++k) {
                const int image = step_animation(&a);
                if (image < 0 || image >= a.frame_count) __builtin_trap();
                volatile uint8_t last = a.frames[image][FRAME_IMAGE_BYTES - 1];
                (void)last;
            }
        } else {
            for (int i = 0; i < ANIM_MAX_FRAMES; ++i)
                if (a.frames[i] || a.frame_owned[i]) __builtin_trap();
        }
        free_frames(&a);
    }
    return 0;
}
