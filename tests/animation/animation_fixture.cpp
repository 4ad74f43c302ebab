/*
 * Builds animation files for the tests, sound or damaged, from frames whose pixels follow from the
 * image number and the position. A header is filled from lists of steps and holds, and the images
 * then go behind its bytes either raw or through the real compressing writer. The writers take a
 * DosFile, so the compressed forms pass through a temporary host file named after the process id,
 * which is read back into memory and removed before the bytes are returned.
 */
#include "animation_fixture.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "animation/animation_writer.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"

// Blocks are 8 wide and 4 high: image 2 at x 17, y 9 gives 10 + 2 + 2 = 14. As 5 and 16 share no
// factor, images less than 16 apart differ at every pixel.
int test_pixel(int image, int x, int y) { return (image * 5 + x / 8 + y / 4) % 16; }

Bytes test_frame_image(int image) {
    Bytes pixels(FRAME_WIDTH * FRAME_HEIGHT);
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x) pixels[size_t(y * FRAME_WIDTH + x)] = uint8_t(test_pixel(image, x, y));
    Bytes image_bytes(FRAME_IMAGE_BYTES);
    frame_image_from_pixels(pixels.data(), image_bytes.data());
    return image_bytes;
}

AnimationHeader test_header(const std::vector<int>& frames, const std::vector<int>& holds) {
    AnimationHeader h;
    h.steps = int32_t(frames.size());
    // At most 100 entries are copied, though steps keeps the list's full length.
    for (size_t i = 0; i < frames.size() && i < 100; ++i) h.frame_of_step[i] = uint8_t(frames[i]);
    for (size_t i = 0; i < holds.size() && i < 100; ++i) h.hold_of_step[i] = uint8_t(holds[i]);
    for (int i = 0; i < 16; ++i) h.palette[i][0] = h.palette[i][1] = h.palette[i][2] = uint8_t(i * 17);
    return h;
}

Bytes bytes_of_file(const std::string& host_path) {
    Bytes out;
    FILE* f = std::fopen(host_path.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    std::fclose(f);
    return out;
}

void put_file(const std::string& host_path, const Bytes& bytes) {
    FILE* f = std::fopen(host_path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes compressed_animation(const AnimationHeader& h, int images, int first_image) {
    std::vector<Bytes> frames;
    std::vector<const uint8_t*> pointers;
    for (int i = 0; i < images; ++i) frames.push_back(test_frame_image(first_image + i));
    // The pointers only borrow the bytes, so frames must live until write_animation returns.
    for (const Bytes& f : frames) pointers.push_back(f.data());
    const std::string path = "/tmp/vtp-anim-fixture-" + std::to_string(getpid()) + ".~ni";
    DosFile* f = dos_open_host(path.c_str(), "wb");
    write_animation(f, h, pointers.data(), images);
    dos_close(f);
    Bytes out = bytes_of_file(path);
    std::remove(path.c_str());
    return out;
}

Bytes raw_animation(const AnimationHeader& h, int images, size_t remainder) {
    Bytes out(ANIM_HEADER_BYTES);
    animation_header_bytes(h, out.data());
    for (int i = 0; i < images; ++i) {
        Bytes f = test_frame_image(i);
        out.insert(out.end(), f.begin(), f.end());
    }
    out.insert(out.end(), remainder, uint8_t(0x55));
    return out;
}

Bytes compressed_around(const AnimationHeader& h, int32_t total, const Bytes& stream, int code_size_byte) {
    Bytes out(ANIM_HEADER_BYTES);
    animation_header_bytes(h, out.data());
    // Low byte first: a total of 0x12345 goes out as 45 23 01 00.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(total) >> (8 * i)));
    const std::string path = "/tmp/vtp-anim-codes-" + std::to_string(getpid());
    DosFile* f = dos_open_host(path.c_str(), "wb");
    auto encoder = std::make_unique<GifEncoder>();
    write_lzw_codes(encoder.get(), stream.data(), long(stream.size()), f);
    dos_close(f);
    Bytes codes = bytes_of_file(path);
    std::remove(path.c_str());
    // The first byte written ahead of the codes is replaced, while the codes stay as the encoder
    // made them.
    if (!codes.empty()) codes[0] = uint8_t(code_size_byte);
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}
