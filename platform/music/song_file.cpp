// The song file: chunks of a song (its event stream) and its samples, read from memory.
#include "platform/music/song_file.h"

#include "platform/music/voice_mixer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

uint32_t u32(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

enum { LOAD_FAILED = -1, SKIPPED = 0 };

int read_song(SongBank* bank, const uint8_t* chunk, uint32_t length) {
    if (length < 20) return LOAD_FAILED;
    const uint32_t channels = u32(chunk + 8), loop = u32(chunk + 12), end = u32(chunk + 16);
    const uint32_t stream_length = length - 20;
    // Only a count above 32 is a failure; a song of 0 channels reads nothing and plays silence.
    if (channels > SONG_MAX_CHANNELS) return LOAD_FAILED;
    // Both positions lie inside the stream, so playback never has to leave it.
    if (loop > stream_length || end > stream_length) return LOAD_FAILED;
    Song* song = new (std::nothrow) Song;
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(length));
    if (!song || !copy) {
        delete song;
        std::free(copy);
        return LOAD_FAILED;
    }
    std::memcpy(copy, chunk, length);
    song->channels = int(channels);
    song->loop_position = loop;
    song->end_position = end;
    song->chunk = copy;
    song->stream = copy + 20;
    song->stream_length = stream_length;
    bank->song = song;
    return SONG_LOADED;
}

int read_sample(SongBank* bank, const uint8_t* chunk, uint32_t length) {
    if (length < 28) return LOAD_FAILED;
    const uint32_t number = u32(chunk + 8);
    // A sample longer than its chunk keeps the bytes the chunk holds: what lies past them is the
    // next chunk, never sample data.
    const uint32_t bytes = u32(chunk + 12) < length - 28 ? u32(chunk + 12) : length - 28;
    const uint32_t loop_start = u32(chunk + 16), loop_length = u32(chunk + 20);
    if (number < 1 || number > SONG_MAX_SAMPLES) return LOAD_FAILED;
    if (bank->samples[number]) return SAMPLES_LOADED;  // already there: the first one stays
    SongSample s;
    s.volume = chunk[24] > 64 ? 64 : chunk[24];
    s.finetune = chunk[25] & 15;
    s.length = int(bytes);
    // A loop reaching past the sample's end is cut at the end; the file's bytes stay the bounds.
    if (uint64_t(loop_start) + loop_length > 4 && loop_start < bytes && loop_length > 0) {
        s.loop_start = int(loop_start);
        s.loop_length = int(loop_length > bytes - loop_start ? bytes - loop_start : loop_length);
        s.length = s.loop_start + s.loop_length;
    }
    SongSample* record = new (std::nothrow) SongSample;
    float* block = static_cast<float*>(std::malloc(sizeof(float) * (size_t(s.length) * 5 + 4)));
    if (!record || !block) {
        delete record;
        std::free(block);
        return LOAD_FAILED;
    }
    s.block = block;
    s.data = block + 1;
    const uint8_t* bytes_in = chunk + 28;
    s.data[-1] = 0;
    for (int i = 0; i < s.length; ++i) s.data[i] = float(int8_t(bytes_in[i]));
    // What follows the last frame: the loop's start again, or silence.
    for (int i = 0; i < 3; ++i)
        s.data[s.length + i] = s.loop_length > 0 ? s.data[s.loop_start + i % s.loop_length] : 0.0f;
    float* cubic = block + s.length + 4;
    for (int i = 0; i < s.length; ++i) voice_cubic_terms(s.data + i, cubic + 4 * i);
    s.cubic = cubic;
    *record = s;
    bank->samples[number] = record;
    return SAMPLES_LOADED;
}

}  // namespace

int song_bank_load(SongBank* bank, const uint8_t* data, size_t size, int what) {
    int result = 0;
    size_t at = 0;
    while (size - at >= 8 && at < size) {
        const uint8_t* chunk = data + at;
        const uint32_t length = u32(chunk + 4);
        // A length that cannot even hold its header would never move on.
        if (length < 8) return 0;
        const bool fits = length <= size - at;
        int got = SKIPPED;
        if (!std::memcmp(chunk, "SONG", 4) && (what & SONG_LOADED)) {
            // Only the first song counts; one already loaded stays and counts as loaded.
            if (bank->song) got = SONG_LOADED;
            else got = fits ? read_song(bank, chunk, length) : LOAD_FAILED;
        } else if (!std::memcmp(chunk, "SMPL", 4) && (what & SAMPLES_LOADED)) {
            got = fits ? read_sample(bank, chunk, length) : LOAD_FAILED;
        }
        // BEEP chunks are for a speaker output, which this library has not: skipped like others.
        if (got == LOAD_FAILED) return 0;
        result |= got;
        if (!fits) break;
        at += length;
    }
    return result;
}

void song_bank_free(SongBank* bank) {
    if (bank->song) std::free(bank->song->chunk);
    delete bank->song;
    bank->song = nullptr;
    for (SongSample*& s : bank->samples) {
        if (s) std::free(s->block);
        delete s;
        s = nullptr;
    }
}
