// song2wav: a song rendered offline by the title's own player, with a report on what it sounds like.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos.h"
#include "platform/music/song_player.h"
#include "platform/music/wav_file.h"
#include "tools/vantatool/commands.h"

namespace {

enum { MAX_SONG_BYTES = 64 << 20, MAX_SECONDS = 1200, SEAM_BEFORE = 65, SEAM_AFTER = 64 };

// Through the DOS layer's host open, as the other commands read: a FIFO or device is refused
// instead of waited on.
bool read_host_file(const char* path, std::vector<uint8_t>* out) {
    DosFile* f = dos_open_host(path, "rb");
    if (!f) return false;
    const long size = dos_file_size(f);
    bool ok = size >= 0 && size <= MAX_SONG_BYTES;
    if (ok) {
        out->resize(size_t(size));
        ok = dos_read(out->data(), 1, out->size(), f) == out->size();
    }
    dos_close(f);
    return ok;
}

// Full scale is 32768: that level gives 0 dB and 3276.8 gives -20. Zero has no logarithm and is
// shown as -999.
double db(double level) { return level > 0 ? 20.0 * std::log10(level / 32768.0) : -999.0; }

// What a listener would notice: how loud, whether it clips, where it falls silent, whether the
// loop's seam jumps more than the music itself does. Taken frame by frame as the song renders,
// so any length costs the same memory: a step is |left - left before|, 0..65535, so one count
// per step size gives the 99.9% step exactly.
struct Report {
    long frames = 0;
    double sum = 0, peak = 0;
    long at_full = 0, silent_run = 0, longest_silence = 0;
    double window = 0, quietest = 1e9, loudest = 0;  // loudness second by second
    long quiet_windows = 0;
    int16_t last_left = 0;
    std::vector<uint32_t> step_counts = std::vector<uint32_t>(65536);
    uint16_t recent_steps[SEAM_BEFORE] = {};  // the steps of the frames before, by frame mod SEAM_BEFORE
    long seam = -1;
    double at_seam = 0;
};

void take_frame(Report& r, int16_t left, int16_t right) {
    const long i = r.frames++;
    const double l = left, rt = right;
    r.sum += l * l + rt * rt;
    r.peak = std::max({r.peak, std::fabs(l), std::fabs(rt)});
    if (std::fabs(l) >= 32700 || std::fabs(rt) >= 32700) ++r.at_full;
    r.silent_run = (std::fabs(l) < 33 && std::fabs(rt) < 33) ? r.silent_run + 1 : 0;  // below -60 dBFS
    r.longest_silence = std::max(r.longest_silence, r.silent_run);
    r.window += l * l;
    if ((i + 1) % 44100 == 0) {
        const double level = std::sqrt(r.window / 44100);
        r.quietest = std::min(r.quietest, level), r.loudest = std::max(r.loudest, level);
        if (level < 33) ++r.quiet_windows;
        r.window = 0;
    }
    if (i > 0) {
        const uint16_t step = uint16_t(std::abs(int(left) - int(r.last_left)));
        ++r.step_counts[step];
        // Step k (between frames k and k + 1) counts for the seam from seam - 65 to seam + 63.
        const long k = i - 1;
        if (r.seam >= 0 && k >= r.seam - SEAM_BEFORE && k < r.seam + SEAM_AFTER) r.at_seam = std::max(r.at_seam, double(step));
        r.recent_steps[k % SEAM_BEFORE] = step;
    }
    r.last_left = left;
}

// The seam is found as the frames come: the steps already taken that count for it are still held.
void mark_seam(Report& r, long seam) {
    r.seam = seam;
    for (long k = std::max(0L, seam - SEAM_BEFORE); k < r.frames - 1; ++k)
        r.at_seam = std::max(r.at_seam, double(r.recent_steps[k % SEAM_BEFORE]));
}

void print_report(const Report& r) {
    const long frames = r.frames;
    std::printf("length %.1f s; level %.1f dBFS rms, peak %.1f dBFS, %ld frames at full scale\n", frames / 44100.0,
                db(std::sqrt(r.sum / (2.0 * std::max(frames, 1L)))), db(r.peak), r.at_full);
    if (r.loudest > 0)
        std::printf("seconds from %.1f to %.1f dBFS rms; %ld silent; longest silence %.2f s\n", db(r.quietest),
                    db(r.loudest), r.quiet_windows, r.longest_silence / 44100.0);
    if (r.seam > 1 && r.seam < frames) {
        // The step at rank 99.9% of all frames - 1 steps, as a sort would put it.
        const uint64_t rank = uint64_t(double(frames - 1) * 0.999);
        uint64_t seen = 0;
        int below = 0;
        for (int v = 0; v < 65536; ++v) {
            seen += r.step_counts[size_t(v)];
            if (seen > rank) {
                below = v;
                break;
            }
        }
        std::printf("loop seam at %.2f s: largest step there %.0f, 99.9%% of all steps below %d\n", r.seam / 44100.0,
                    r.at_seam, below);
    }
}

int song2wav(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vantatool song2wav SONG.sng OUT.wav [--seconds N]\n");
        return 2;
    }
    double seconds = -1;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
            if (!(seconds > 0 && seconds <= MAX_SECONDS)) {
                std::fprintf(stderr, "vantatool song2wav: --seconds wants 0..%d\n", MAX_SECONDS);
                return 2;
            }
        } else {
            std::fprintf(stderr, "vantatool song2wav: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    std::vector<uint8_t> file;
    if (!read_host_file(argv[1], &file)) {
        std::fprintf(stderr, "vantatool song2wav: cannot read %s\n", argv[1]);
        return 1;
    }
    SongBank bank;
    const int loaded = song_bank_load(&bank, file.data(), file.size(), SONG_LOADED | SAMPLES_LOADED);
    std::vector<uint8_t>().swap(file);
    if (!(loaded & SONG_LOADED)) {
        std::fprintf(stderr, "vantatool song2wav: %s holds no song the player can read\n", argv[1]);
        song_bank_free(&bank);
        return 1;
    }
    WavFile wav;
    if (!wav_open(&wav, argv[2])) {
        std::fprintf(stderr, "vantatool song2wav: cannot write %s\n", argv[2]);
        song_bank_free(&bank);
        return 1;
    }
    std::unique_ptr<Player> player(new Player);
    std::unique_ptr<Report> report(new Report);
    player_start(player.get(), bank, nullptr);
    // Without --seconds: the song once through, and ten seconds after it loops.
    const long limit = long((seconds > 0 ? seconds : double(MAX_SECONDS)) * 44100);
    int16_t block[2 * 441];
    bool wrapped = false;
    while (report->frames < limit) {
        int n = int(std::min(441L, limit - report->frames));
        // The wrap is counted as the stream's last row begins; the seam, where the loop is heard,
        // is where the row after it begins. Until then each block stops at its tick's end.
        if (wrapped && report->seam < 0) {
            if (player->tick == 0 && player->frames_to_tick == 0) mark_seam(*report, report->frames);
            else n = std::min(n, player->frames_to_tick > 0 ? player->frames_to_tick : 1);
        }
        const unsigned wraps = player->wraps;
        player_render(player.get(), block, n);
        if (player->wraps != wraps) wrapped = true;
        wav_write(&wav, block, n);
        for (int i = 0; i < n; ++i) take_frame(*report, block[2 * i], block[2 * i + 1]);
        if (seconds <= 0 && report->seam >= 0 && report->frames >= report->seam + 10 * 44100) break;
    }
    const int channels = bank.song->channels;
    song_bank_free(&bank);
    wav_close(&wav);
    std::printf("%s: %d channels; ", argv[1], channels);
    if (report->seam >= 0) std::printf("loops after %.1f s\n", report->seam / 44100.0);
    else std::printf("does not loop within %.0f s\n", report->frames / 44100.0);
    print_report(*report);
    return 0;
}

}  // namespace

const VantatoolCommand kMusicCommands[] = {
    {"song2wav", "SONG.sng OUT.wav [--seconds N]",
     "render a song to 44100 Hz stereo with the title's player (default: once through and 10 s past its loop)",
     song2wav},
    {nullptr, nullptr, nullptr, nullptr},
};
