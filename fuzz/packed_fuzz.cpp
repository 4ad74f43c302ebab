// Fuzzing the installer's packed files: the size field and the LZW codes behind it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "installer/packed_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* bytes = nullptr;
    long count = 0;
    if (unpack_bytes(data, size, &bytes, &count, nullptr) == PACKED_OK) {
        if (count <= 0 || !bytes) std::abort();
        // Every byte was written: reading them all must stay inside the buffer.
        volatile uint8_t sum = 0;
        for (long i = 0; i < count; ++i) sum = uint8_t(sum + bytes[i]);
    }
    std::free(bytes);
    return 0;
}
