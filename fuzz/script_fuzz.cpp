// Fuzzing the headless input script's parser: any text is read or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int n = headless_parse_script(reinterpret_cast<const char*>(data), size);
    // A line makes at most five commands (a click), a typed text one a character.
    if (n < -1 || (n >= 0 && size_t(n) > 5 * (size + 1))) std::abort();
    return 0;
}
