// Fuzzing reveal on pictures of any size, range and palette: made from the bytes as they come,
// or as a stereogram whose repeat the bytes steer, so that every pass of the reveal runs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/stereogram_reveal.h"

namespace {
// Turns the input into a picture size, search options, a palette and pixels, and traps if
// reveal_periods reports a nonzero period outside the range it was given. The reader gives zeros
// once the input runs out, so an input of any length, even empty, makes a complete case.
struct Bytes {
    const uint8_t* data;
    size_t size, at = 0;
    int next() { return at < size ? data[at++] : 0; }
    int pair() {
        // Read in a statement of its own because the operands of | have no fixed order; the low
        // byte must come first.
        const int low = next();
        return low | next() << 8;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const int width = 3 + in.pair() % 256;
    const int height = 1 + in.next() % 24;
    RevealOptions options;
    options.min_period = 2 + in.pair() % 200;
    options.max_period = options.min_period + in.pair() % 120;
    options.colour_tolerance = in.next() % 64;
    const int colours = 1 + in.next() % 16;
    const int flags = in.next();
    const bool stereogram = flags & 1;
    options.cross = (flags >> 2) % 3 - 1;
    Palette palette{};
    for (int i = 0; i < colours; ++i)
        for (int c = 0; c < 3; ++c) palette.rgb[i][c] = static_cast<uint8_t>(in.next());
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    const size_t body = in.at;
    for (int y = 0; y < height; ++y) {
        int period = options.min_period;
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const int b = size > body ? data[body + i % (size - body)] : 0;
            if (stereogram && x % 8 == 0) period = options.min_period + b % (options.max_period - options.min_period + 1);
            pixels[i] = static_cast<uint8_t>(stereogram && x >= period ? pixels[i - period] : b % colours);
        }
    }
    // Half the runs find the range from the picture, as reveal does with no options.
    RevealOptions searched = options;
    if (flags & 2) {
        searched.min_period = searched.max_period = REVEAL_FOUND;
        RevealRange range;
        if (!reveal_find_range(pixels.data(), width, height, palette, searched, &searched, &range)) return 0;
        if (searched.min_period < 2 || searched.max_period >= width ||
            searched.max_period - searched.min_period >= REVEAL_MAX_CANDIDATES)
            __builtin_trap();
        options.min_period = options.max_period = REVEAL_FOUND;
    }
    std::vector<uint16_t> periods(pixels.size());
    if (reveal_periods(pixels.data(), width, height, palette, options, periods.data()))
        for (uint16_t p : periods)
            if (p && (p < searched.min_period || p > searched.max_period)) __builtin_trap();
    return 0;
}
