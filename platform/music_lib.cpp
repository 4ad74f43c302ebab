// The music library: the song bank, the player behind a mailbox, and where its sound goes.
#include "platform/music_lib.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/music/music_output.h"
#include "platform/music/song_player.h"
#include "platform/music/wav_file.h"

namespace {

enum { REQUEST_NONE, REQUEST_PLAY, REQUEST_STOP, REQUEST_RELEASE };

// What the main thread asks of the player. The player side copies it under the lock (a few
// hundred nanoseconds) and acts on its copy; the main thread never touches the player.
struct Request {
    unsigned serial = 0;
    int command = REQUEST_NONE;
    SongBank bank;  // a view: pointers into the library's bank
    uint8_t voice_of[SONG_MAX_CHANNELS] = {};
    float gain = 1.0f;
    int interpolation = INTERPOLATE_CUBIC;
};

struct Library {
    SongBank bank;
    uint8_t voice_of[SONG_MAX_CHANNELS];
    float gain = 1.0f;
    int interpolation = INTERPOLATE_CUBIC;
    int voice_limit = SONG_MAX_CHANNELS;
    std::mutex mail_lock;
    Request mail;
    // The player's side.
    Player player;
    unsigned seen = 0;
    std::atomic<unsigned> done{0};  // the last request the player has acted on
    // The output.
    std::atomic<bool> device{false};
    WavFile wav;
    bool wav_open = false;
    double frames_done = 0;  // on the title's clock, when no device plays
    // Device output copied for the WAV file: one writer (the callback), one reader (the pump).
    int16_t* ring = nullptr;
    std::atomic<uint32_t> ring_head{0}, ring_tail{0};
    uint32_t wav_frames_since_header = 0;
};

const uint32_t kRingFrames = 1u << 18;  // about six seconds

Library& lib() {
    static Library* l = [] {
        Library* x = new Library;
        for (int i = 0; i < SONG_MAX_CHANNELS; ++i) x->voice_of[i] = uint8_t(i);
        return x;
    }();
    return *l;
}

void post(int command) {
    Library& l = lib();
    std::lock_guard<std::mutex> hold(l.mail_lock);
    l.mail.serial++;
    l.mail.command = command;
    l.mail.bank = l.bank;
    std::memcpy(l.mail.voice_of, l.voice_of, sizeof l.voice_of);
    l.mail.gain = l.gain;
    l.mail.interpolation = l.interpolation;
}

// The player's side: picks up the latest request. Never waits for the lock.
void take_request() {
    Library& l = lib();
    if (!l.mail_lock.try_lock()) return;
    if (l.mail.serial == l.seen) {
        l.mail_lock.unlock();
        return;
    }
    const Request r = l.mail;
    l.mail_lock.unlock();
    l.seen = r.serial;
    switch (r.command) {
        case REQUEST_PLAY:
            l.player.gain = r.gain;
            l.player.interpolation = r.interpolation;
            player_start(&l.player, r.bank, r.voice_of);
            break;
        case REQUEST_STOP: player_stop(&l.player); break;
        case REQUEST_RELEASE: l.player = Player(); break;
        default: break;
    }
    l.done.store(r.serial);
}

void wav_out(const int16_t* frames, int count) {
    Library& l = lib();
    wav_write(&l.wav, frames, count);
    l.wav_frames_since_header += uint32_t(count);
    if (l.wav_frames_since_header >= 44100u) {
        wav_update_header(&l.wav);
        l.wav_frames_since_header = 0;
    }
}

// Without a device the player runs on the title's clock, up to now.
void catch_up() {
    Library& l = lib();
    if (l.device.load() || !l.wav_open) return;
    const double due = std::floor(clock_now_ms() * (MIX_RATE / 1000.0));
    static int16_t block[2 * 1024];
    while (l.frames_done < due) {
        const int n = int(std::min(1024.0, due - l.frames_done));
        take_request();
        player_render(&l.player, block, n);
        wav_out(block, n);
        l.frames_done += n;
    }
}

void drain_ring() {
    Library& l = lib();
    if (!l.ring || !l.wav_open) return;
    uint32_t tail = l.ring_tail.load(std::memory_order_relaxed);
    const uint32_t head = l.ring_head.load(std::memory_order_acquire);
    while (tail != head) {
        const uint32_t at = tail % kRingFrames;
        const uint32_t n = std::min(head - tail, kRingFrames - at);
        wav_out(l.ring + 2 * at, int(n));
        tail += n;
    }
    l.ring_tail.store(tail, std::memory_order_release);
}

int read_file(const char* dos_path, uint8_t** data, size_t* size) {
    DosFile* f = dos_open(dos_path, "rb");
    if (!f) return 0;
    const long length = dos_file_size(f);
    uint8_t* bytes = length >= 0 ? static_cast<uint8_t*>(std::malloc(size_t(length) + 1)) : nullptr;
    const bool ok = bytes && dos_read(bytes, 1, size_t(length), f) == size_t(length);
    dos_close(f);
    if (!ok) {
        std::free(bytes);
        return 0;
    }
    *data = bytes;
    *size = size_t(length);
    return 1;
}

}  // namespace

int music_load_file(const char* dos_path, int what) {
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!read_file(dos_path, &data, &size)) return 0;
    // Only free slots are filled, and a running player keeps its own view of the bank.
    const int result = song_bank_load(&lib().bank, data, size, what);
    std::free(data);
    return result;
}

int music_map_channel(int channel, int to) {
    Library& l = lib();
    if (channel < 0 || channel >= l.voice_limit || to < 0 || to >= l.voice_limit) return 0;
    l.voice_of[channel] = uint8_t(to);
    return 1;
}

void music_set_level(int volume, int quality) {
    Library& l = lib();
    const float v = float(volume < 0 ? 0 : volume > 255 ? 255 : volume) / 255.0f;
    l.gain = v * v;
    l.interpolation = quality <= 0 ? INTERPOLATE_NEAREST : quality <= 2 ? INTERPOLATE_LINEAR : INTERPOLATE_CUBIC;
}

void music_start() {
    catch_up();
    post(REQUEST_PLAY);
}

void music_stop() {
    catch_up();
    post(REQUEST_STOP);
}

void music_unload() {
    Library& l = lib();
    catch_up();
    post(REQUEST_RELEASE);
    unsigned wanted = 0;
    {
        std::lock_guard<std::mutex> hold(l.mail_lock);
        wanted = l.mail.serial;
    }
    if (!l.device.load()) take_request();
    // A device's callback lets go of the bank at its next buffer; one that never comes (a
    // paused device) keeps it, and the bank is then left in memory rather than freed under it.
    for (int i = 0; i < 500 && l.done.load() != wanted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (l.done.load() != wanted) {
        l.bank = SongBank();
    } else {
        song_bank_free(&l.bank);
    }
    for (int i = 0; i < SONG_MAX_CHANNELS; ++i) l.voice_of[i] = uint8_t(i);
}

void music_mix(short* out, int frames) {
    if (!out || frames <= 0) return;
    Library& l = lib();
    take_request();
    player_render(&l.player, out, frames);
    if (!l.ring) return;
    // A copy for the WAV file; when the title has not collected it for seconds, the rest is lost.
    uint32_t head = l.ring_head.load(std::memory_order_relaxed);
    const uint32_t tail = l.ring_tail.load(std::memory_order_acquire);
    const uint32_t room = kRingFrames - (head - tail);
    const uint32_t n = std::min(uint32_t(frames), room);
    for (uint32_t i = 0; i < n; ++i, ++head) {
        const uint32_t at = head % kRingFrames;
        l.ring[2 * at] = out[2 * i];
        l.ring[2 * at + 1] = out[2 * i + 1];
    }
    l.ring_head.store(head, std::memory_order_release);
}

void music_set_voice_limit(int voices) {
    lib().voice_limit = voices < 1 ? 1 : voices > SONG_MAX_CHANNELS ? SONG_MAX_CHANNELS : voices;
}

int music_output_open(const char* wav_host_path) {
    Library& l = lib();
    if (!wav_host_path || !*wav_host_path) return 1;
    if (!wav_open(&l.wav, wav_host_path)) return 0;
    l.wav_open = true;
    l.frames_done = std::floor(clock_now_ms() * (MIX_RATE / 1000.0));
    return 1;
}

void music_output_device(int attached) {
    Library& l = lib();
    if (attached && l.wav_open && !l.ring) l.ring = static_cast<int16_t*>(std::calloc(2 * kRingFrames, sizeof(int16_t)));
    if (!attached) drain_ring();
    l.device.store(attached != 0);
    // The title's clock takes over from here, not from the start of the run.
    if (!attached) l.frames_done = std::floor(clock_now_ms() * (MIX_RATE / 1000.0));
}

void music_output_pump() {
    catch_up();
    drain_ring();
}

void music_output_close() {
    Library& l = lib();
    music_output_pump();
    if (l.wav_open) wav_close(&l.wav);
    l.wav_open = false;
}
