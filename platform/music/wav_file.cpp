// 16-bit stereo 44100 Hz WAV files, written as the frames come.
#include "platform/music/wav_file.h"

#include <cstring>

namespace {

// Streams PCM to disk behind a 44-byte header whose sizes are unknown until the sound ends.
// Opening writes a header for zero frames, each write appends samples and counts them, and
// updating or closing rewrites the header from that count. A null file pointer makes the later
// calls do nothing.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void header(uint8_t* h, uint32_t frames) {
    const uint32_t data = frames * 4;
    std::memcpy(h, "RIFF", 4);
    // This size leaves out the first 8 bytes of the file: 44100 frames are 176400 data bytes, so
    // 176436 is stored here.
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    h[20] = 1, h[21] = 0;  // PCM
    h[22] = 2, h[23] = 0;  // stereo
    put32(h + 24, 44100);
    put32(h + 28, 44100 * 4);
    h[32] = 4, h[33] = 0;
    h[34] = 16, h[35] = 0;
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
}

}  // namespace

int wav_open(WavFile* w, const char* host_path) {
    *w = WavFile();
    w->file = std::fopen(host_path, "wb");
    if (!w->file) return 0;
    uint8_t h[44];
    header(h, 0);
    std::fwrite(h, 1, sizeof h, w->file);
    return 1;
}

void wav_write(WavFile* w, const int16_t* frames, int count) {
    if (!w->file || count <= 0) return;
    // Stereo 16-bit little-endian, whatever the host's order.
    uint8_t bytes[4 * 512];
    while (count > 0) {
        // Converted in pieces that fit the stack buffer: 1200 frames go out as 512, 512 and 176.
        const int n = count < 512 ? count : 512;
        for (int i = 0; i < 2 * n; ++i) {
            bytes[2 * i] = uint8_t(uint16_t(frames[i]));
            bytes[2 * i + 1] = uint8_t(uint16_t(frames[i]) >> 8);
        }
        std::fwrite(bytes, 4, size_t(n), w->file);
        frames += 2 * n;
        count -= n;
        w->frames += uint32_t(n);
    }
}

void wav_update_header(WavFile* w) {
    if (!w->file || w->frames == w->frames_in_header) return;
    uint8_t h[44];
    header(h, w->frames);
    // The write position is restored after the rewrite, otherwise the next samples would overwrite
    // the start of the sound.
    const long end = std::ftell(w->file);
    std::fseek(w->file, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, w->file);
    std::fseek(w->file, end, SEEK_SET);
    std::fflush(w->file);
    w->frames_in_header = w->frames;
}

void wav_close(WavFile* w) {
    if (!w->file) return;
    // Must come before fclose, as it seeks and writes through the open file.
    wav_update_header(w);
    std::fclose(w->file);
    w->file = nullptr;
}
