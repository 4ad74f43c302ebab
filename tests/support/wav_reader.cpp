// Reading back the WAV files that --audio and song2wav write, and measuring their sound.
#include "support/wav_reader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/host_files.h"

namespace {

// Little-endian: bytes 44 AC 00 00 in hex give 44100. The casts to uint8_t stop bytes above 127
// from turning negative, and the caller must make sure all four bytes exist.
uint32_t u32(const std::string& s, size_t at) {
    return uint8_t(s[at]) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
int u16(const std::string& s, size_t at) { return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8; }

}  // namespace

bool read_wav(const std::string& host_path, Wav* out) {
    const std::string s = read_bytes(host_path);
    if (s.size() < 12 || s.compare(0, 4, "RIFF") || s.compare(8, 4, "WAVE")) return false;
    *out = Wav();
    bool format = false;
    // Walks the chunks, each an 8-byte header and its body, skipping unknown ones. The format has
    // to come before the data, since a data chunk met earlier is passed over.
    for (size_t at = 12; at + 8 <= s.size();) {
        const uint32_t length = u32(s, at + 4);
        const size_t body = at + 8;
        if (!s.compare(at, 4, "fmt ") && length >= 16 && body + 16 <= s.size()) {
            // Only format 1 (PCM) with 16 bits a sample is accepted.
            if (u16(s, body) != 1 || u16(s, body + 14) != 16) return false;
            out->channels = u16(s, body + 2);
            out->rate = int(u32(s, body + 4));
            format = true;
        } else if (!s.compare(at, 4, "data") && format) {
            // A length beyond the end of the file is cut to what is there, then to whole samples:
            // 7 bytes give 3 samples.
            const size_t bytes = std::min<size_t>(length, s.size() - body) / 2 * 2;
            out->samples.resize(bytes / 2);
            for (size_t i = 0; i < out->samples.size(); ++i) out->samples[i] = int16_t(u16(s, body + 2 * i));
            return out->channels > 0;
        }
        // Chunks are padded to an even size: a 5-byte body at 20 puts the next header at 26.
        at = body + length + (length & 1);
    }
    return false;
}

double Wav::rms(int from, int count) const {
    double sum = 0;
    long n = 0;
    for (int f = std::max(from, 0); f < from + count && f < frames(); ++f)
        for (int c = 0; c < channels; ++c, ++n) sum += double(samples[size_t(f * channels + c)]) * samples[size_t(f * channels + c)];
    // Divides by the samples really summed, so a window that runs past the end is not diluted by
    // silence, and an empty one gives 0.
    return n ? std::sqrt(sum / double(n)) : 0;
}

int Wav::first_above(int threshold) const {
    // Samples are interleaved, so in stereo sample 7 belongs to frame 3.
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > threshold) return int(i / size_t(channels));
    return -1;
}

int Wav::last_above(int threshold) const {
    for (size_t i = samples.size(); i-- > 0;)
        if (std::abs(samples[i]) > threshold) return int(i / size_t(channels));
    return -1;
}
