// song2wav: a song rendered offline by the title's own player, with a report on what it sounds like.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/music/song_player.h"
#include "platform/music/wav_file.h"
#include "tools/vantatool/commands.h"

namespace {

// Renders a song to 16-bit stereo in memory, writes it as a WAV file and prints measurements of
// the sound. song2wav loads the song, runs the player in short blocks while watching its wrap
// counter to find the loop, then gives the samples and the loop's position to report. Positions
// and lengths are counted in frames of two samples, 44100 to the second, so frame i starts at
// index 2 * i of the sample vector.
enum { MAX_SONG_BYTES = 64 << 20, MAX_SECONDS = 1200 };

bool read_host_file(const char* path, std::vector<uint8_t>* out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    // The size is tested before each append, so the vector grows at most one buffer past the
    // limit; the same test on return then turns an oversized file into a failure.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && out->size() <= MAX_SONG_BYTES)
        out->insert(out->end(), buffer, buffer + n);
    std::fclose(f);
    return out->size() <= MAX_SONG_BYTES;
}

// Full scale is 32768: that level gives 0 dB and 3276.8 gives -20. Zero has no logarithm and is
// shown as -999.
double db(double level) { return level > 0 ? 20.0 * std::log10(level / 32768.0) : -999.0; }

// What a listener would notice: how loud, whether it clips, where it falls silent, whether the
// loop's seam jumps more than the music itself does.
void report(const std::vector<int16_t>& pcm, long seam) {
    const long frames = long(pcm.size() / 2);
    double sum = 0, peak = 0;
    long at_full = 0, silent_run = 0, longest_silence = 0, quiet_windows = 0;
    for (long i = 0; i < frames; ++i) {
        const double l = pcm[size_t(2 * i)], r = pcm[size_t(2 * i + 1)];
        sum += l * l + r * r;
        peak = std::max({peak, std::fabs(l), std::fabs(r)});
        if (std::fabs(l) >= 32700 || std::fabs(r) >= 32700) ++at_full;
        // Both channels must stay quiet for the run to grow; one louder sample in either sets it
        // back to 0.
        silent_run = (std::fabs(l) < 33 && std::fabs(r) < 33) ? silent_run + 1 : 0;  // below -60 dBFS
        longest_silence = std::max(longest_silence, silent_run);
    }
    // Loudness second by second: the quietest and loudest of them.
    double quietest = 1e9, loudest = 0;
    // Whole seconds only: 2.5 s of sound gives two windows and the last half second is left out.
    // Under one second there is no window, loudest stays 0 and the line built from these figures
    // is not printed.
    for (long s = 0; s + 44100 <= frames; s += 44100) {
        double w = 0;
        for (long i = s; i < s + 44100; ++i) w += double(pcm[size_t(2 * i)]) * pcm[size_t(2 * i)];
        const double level = std::sqrt(w / 44100);
        quietest = std::min(quietest, level), loudest = std::max(loudest, level);
        if (level < 33) ++quiet_windows;
    }
    std::printf("length %.1f s; level %.1f dBFS rms, peak %.1f dBFS, %ld frames at full scale\n", frames / 44100.0,
                db(std::sqrt(sum / (2.0 * std::max(frames, 1L)))), db(peak), at_full);
    if (loudest > 0)
        std::printf("seconds from %.1f to %.1f dBFS rms; %ld silent; longest silence %.2f s\n", db(quietest), db(loudest),
                    quiet_windows, longest_silence / 44100.0);
    if (seam > 1 && seam < frames) {
        std::vector<double> jumps;
        // Entry k is the left channel's step from frame k to k + 1, so there are frames - 1
        // entries and the step into frame seam is entry seam - 1.
        for (long i = 1; i < frames; ++i) jumps.push_back(std::fabs(double(pcm[size_t(2 * i)]) - pcm[size_t(2 * i - 2)]));
        // Takes 64 steps on either side of the step into the seam, cut off at the ends of the
        // song: a seam at 44100 covers entries 44035 to 44163. This must come before nth_element,
        // which reorders the steps.
        const double at_seam = *std::max_element(jumps.begin() + std::max(0L, seam - 65), jumps.begin() + std::min(frames - 1, seam + 64));
        // A full sort is not needed: nth_element puts the right value at this one index, with
        // nothing larger before it. For 100000 steps the index is 99900.
        std::nth_element(jumps.begin(), jumps.begin() + long(jumps.size() * 0.999), jumps.end());
        std::printf("loop seam at %.2f s: largest step there %.0f, 99.9%% of all steps below %.0f\n", seam / 44100.0, at_seam,
                    jumps[size_t(jumps.size() * 0.999)]);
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
            // Written as a negation so that a NaN from atof is refused too. Text without a number
            // gives 0 and fails here as well.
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
    // Only the song itself is required; a bank without the samples flag is still rendered.
    if (!(loaded & SONG_LOADED)) {
        std::fprintf(stderr, "vantatool song2wav: %s holds no song the player can read\n", argv[1]);
        song_bank_free(&bank);
        return 1;
    }
    std::unique_ptr<Player> player(new Player);
    player_start(player.get(), bank, nullptr);
    // Without --seconds: the song once through, and ten seconds after it loops.
    std::vector<int16_t> pcm;
    long seam = -1;
    // The limit is in frames: --seconds 0.5 gives 22050, and the default ceiling of 1200 s gives
    // 52920000.
    const long limit = long((seconds > 0 ? seconds : double(MAX_SECONDS)) * 44100);
    int16_t block[2 * 441];
    while (long(pcm.size() / 2) < limit) {
        // Blocks are 441 frames, 10 ms, and the last is cut to fit: a limit of 22270 frames takes
        // 50 full blocks and one of 220.
        const int n = int(std::min(441L, limit - long(pcm.size() / 2)));
        // Read before rendering, so that a difference afterwards places the wrap in this block.
        // The seam is stored as the block's first frame, which makes it exact to 10 ms, and later
        // wraps leave it alone.
        const unsigned wraps = player->wraps;
        player_render(player.get(), block, n);
        // The wrap comes as a row begins inside this block: the seam lies in it.
        if (seam < 0 && player->wraps != wraps) seam = long(pcm.size() / 2);
        pcm.insert(pcm.end(), block, block + 2 * n);
        // A seam at 20 s ends the default rendering at 30 s. A song that does not wrap runs to the
        // limit, as does one with --seconds, whether it loops or not.
        if (seconds <= 0 && seam >= 0 && long(pcm.size() / 2) >= seam + 10 * 44100) break;
    }
    // Fetched now because it is reached through the bank, which is freed on the next line.
    const int channels = bank.song->channels;
    song_bank_free(&bank);
    WavFile wav;
    if (!wav_open(&wav, argv[2])) {
        std::fprintf(stderr, "vantatool song2wav: cannot write %s\n", argv[2]);
        return 1;
    }
    wav_write(&wav, pcm.data(), int(pcm.size() / 2));
    wav_close(&wav);
    std::printf("%s: %d channels; ", argv[1], channels);
    if (seam >= 0) std::printf("loops after %.1f s\n", seam / 44100.0);
    else std::printf("does not loop within %.0f s\n", pcm.size() / 2 / 44100.0);
    report(pcm, seam);
    return 0;
}

}  // namespace

const VantatoolCommand kMusicCommands[] = {
    {"song2wav", "SONG.sng OUT.wav [--seconds N]",
     "render a song to 44100 Hz stereo with the title's player (default: once through and 10 s past its loop)",
     song2wav},
    {nullptr, nullptr, nullptr, nullptr},
};
