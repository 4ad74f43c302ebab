// Fuzzing the window's settings file: settings in their ranges, never a read past the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so a read past them shows under AddressSanitizer.
    char* copy = static_cast<char*>(malloc(size ? size : 1));
    if (size) memcpy(copy, data, size);
    const WindowSettings s = window_settings_parse(copy, size);
    free(copy);
    if ((s.width == 0) != (s.height == 0) || s.width < 0 || s.width > 65535 || s.height > 65535) abort();
    if (s.full_screen < 0 || s.full_screen > 1 || s.integer_scaling < 0 || s.integer_scaling > 1) abort();
    // What it writes reads back the same.
    const std::string text = window_settings_text(s);
    const WindowSettings back = window_settings_parse(text.data(), text.size());
    if (back.width != s.width || back.height != s.height || back.has_position != s.has_position ||
        back.x != s.x || back.y != s.y || back.full_screen != s.full_screen || back.integer_scaling != s.integer_scaling)
        abort();
    return 0;
}
