// The compressed animation form: frames interleaved so that the loader stores each byte in place.
#include "animation/animation_writer.h"

#include <memory>
#include <vector>

#include "pictures/gif_writer.h"
#include "platform/dos.h"

// Writes the header, the total as four bytes low byte first, and the LZW codes of the interleaved
// images. Byte k of image f goes to k * count + f: with 3 images, byte 2 of image 1 lands at 7,
// which the loader's scatter undoes.
int write_animation(DosFile* file, const AnimationHeader& header, const uint8_t* const* frames, int count) {
    if (!file || count < 1 || count > ANIM_MAX_FRAMES) return 0;
    const long total = long(count) * FRAME_IMAGE_BYTES;
    std::vector<uint8_t> stream(static_cast<size_t>(total));
    for (long k = 0; k < FRAME_IMAGE_BYTES; ++k)
        for (int f = 0; f < count; ++f) stream[size_t(k * count + f)] = frames[f][k];
    uint8_t head[ANIM_HEADER_BYTES + 4];
    animation_header_bytes(header, head);
    for (int i = 0; i < 4; ++i) head[ANIM_HEADER_BYTES + i] = uint8_t(uint32_t(total) >> (8 * i));
    if (dos_write(head, 1, sizeof head, file) != sizeof head) return 0;
    auto encoder = std::make_unique<GifEncoder>();
    return write_lzw_codes(encoder.get(), stream.data(), total, file);
}
