// Reading back the WAV files that --audio and song2wav write, and measuring their sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Wav {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;  // interleaved
    int frames() const { return channels > 0 ? int(samples.size() / size_t(channels)) : 0; }
    // Root mean square over [from, from + count) frames, all channels together.
    double rms(int from, int count) const;
    // The first and last frames louder than the threshold; -1 when none is.
    int first_above(int threshold) const;
    int last_above(int threshold) const;
};

// A 16-bit PCM WAV file; false when it is not one.
bool read_wav(const std::string& host_path, Wav* out);
