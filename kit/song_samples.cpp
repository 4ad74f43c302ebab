// The instruments of the title's songs, synthesised: no recorded sound anywhere.
#include "kit/song_samples.h"

#include <algorithm>
#include <cmath>

namespace {

// Computes instruments as sums of sines or shaped noise in floating point, then scales them to
// signed bytes through to_bytes. Sustained sounds go through looped, which repeats the whole
// buffer, so their partials must complete whole cycles in it; the wind instead carries its filter
// state round the loop. Bells, plucks and drums play once and are faded at both ends to avoid
// clicks. Because of the scaling, amplitudes matter only relative to each other, and loudness is
// set by peak and volume.
const double kTau = 6.283185307179586;

// A small generator of its own, so every run of the kit makes the same bytes.
struct Noise {
    // Must not start at 0: the shifts would keep it there and next() would return -1 for ever.
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    double next() {  // -1 .. 1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

// Scaled so the loudest point reaches peak, rounded to 8 bits.
std::vector<int8_t> to_bytes(const std::vector<double>& x, double peak) {
    // A tiny floor instead of 0, so that silence doesn't divide by zero.
    double m = 1e-9;
    for (double v : x) m = std::max(m, std::fabs(v));
    std::vector<int8_t> out(x.size());
    // With a loudest point of 2.5 and a peak of 120, a value of 1.25 becomes 60.
    for (size_t i = 0; i < x.size(); ++i) out[i] = int8_t(std::lround(std::clamp(x[i] / m * peak, -127.0, 127.0)));
    return out;
}

// One cycle of `frames` frames, repeated `cycles` times, from harmonic amplitudes.
std::vector<double> harmonic_loop(int frames, int cycles, const std::vector<double>& amplitude) {
    std::vector<double> x(size_t(frames * cycles), 0.0);
    for (size_t h = 0; h < amplitude.size(); ++h)
        for (size_t i = 0; i < x.size(); ++i) x[i] += amplitude[h] * std::sin(kTau * double(h + 1) * double(i) / frames);
    return x;
}

SynthSample looped(std::vector<int8_t> data, int volume) {
    SynthSample s;
    // The size has to be read before the data is moved away.
    s.loop_length = uint32_t(data.size());
    s.data = std::move(data);
    s.volume = volume;
    return s;
}

}  // namespace

SynthSample synth_pad() {
    // 256 cycles of 32 frames, and copies at 255 and 257: they beat once a loop, a slow chorus.
    const int length = 8192;
    std::vector<double> x(length, 0.0);
    Noise n(7);
    for (int copy = -1; copy <= 1; ++copy)
        for (int h = 1; h <= 12; ++h) {
            const double amp = std::pow(double(h), -1.6) * (h % 2 ? 1.0 : 0.7), phase = kTau * n.next();
            // Always a whole number, so the loop closes without a jump. The highest, 12 * 257 =
            // 3084 cycles in 8192 frames, stays below half the frame rate.
            const double cycles = double(h) * (256 + copy);
            for (int i = 0; i < length; ++i) x[size_t(i)] += amp * std::sin(kTau * cycles * i / length + phase);
        }
    return looped(to_bytes(x, 118), 12);
}

// 32 x 8 frames here and 64 x 4 for the bass both make a loop of 256.
SynthSample synth_glass() { return looped(to_bytes(harmonic_loop(32, 8, {1.0, 0.22, 0.16, 0.04, 0.03}), 120), 44); }

SynthSample synth_bass() { return looped(to_bytes(harmonic_loop(64, 4, {1.0, 0.45, 0.2, 0.1, 0.05, 0.02}), 120), 52); }

SynthSample synth_bell() {
    const int length = 14000;
    struct Partial {
        double ratio, amp, decay;  // decay: frames to fall by e
    } partials[] = {{1.0, 1.0, 4200}, {2.0, 0.45, 2200}, {2.76, 0.35, 1500}, {5.4, 0.18, 700}, {0.5, 0.12, 5000}};
    std::vector<double> x(length, 0.0);
    for (const Partial& p : partials)
        for (int i = 0; i < length; ++i) x[size_t(i)] += p.amp * std::exp(-i / p.decay) * std::sin(kTau * p.ratio * i / 16.0);
    for (int i = 0; i < 12; ++i) x[size_t(i)] *= i / 12.0;                               // no click at the strike
    for (int i = 0; i < 800; ++i) x[size_t(length - 1 - i)] *= i / 800.0;                 // nor at the end
    SynthSample s;
    s.data = to_bytes(x, 120);
    s.volume = 40;
    return s;
}

SynthSample synth_pluck() {
    const int length = 16000;
    std::vector<double> x(length, 0.0);
    // Odd harmonics at 1/h make a square wave. Harmonic h fades h times as fast as the first, so
    // the tone starts bright and softens before the common decay ends it.
    for (int h = 1; h <= 9; h += 2)
        for (int i = 0; i < length; ++i) x[size_t(i)] += std::sin(kTau * h * i / 32.0) / h * std::exp(-i * h / 9000.0);
    for (int i = 0; i < length; ++i) x[size_t(i)] *= std::exp(-i / 5000.0) * std::min(1.0, i / 16.0);
    for (int i = 0; i < 600; ++i) x[size_t(length - 1 - i)] *= i / 600.0;
    SynthSample s;
    s.data = to_bytes(x, 120);
    s.volume = 30;
    return s;
}

SynthSample synth_wind() {
    // White noise through a band-pass, filtered round the loop twice so that its end runs into
    // its start exactly as any two neighbouring frames do.
    const int length = 16384;
    std::vector<double> white(length), x(length);
    Noise n(99);
    for (double& v : white) v = n.next();
    double low[3] = {0, 0, 0}, high_in[2] = {0, 0}, high[2] = {0, 0};
    // Filter state carries over from the end of one pass to the start of the next, and each pass
    // overwrites x. The one that is kept thus begins as if the loop had already been running.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < length; ++i) {
            double v = white[size_t(i)];
            // Three low-pass stages in a row, each fed with the output of the one before.
            for (double& l : low) v = l += 0.3 * (v - l);
            for (int k = 0; k < 2; ++k) {
                // Needs the previous input, so high_in is updated only afterwards.
                high[k] = 0.9 * (high[k] + v - high_in[k]);
                high_in[k] = v;
                v = high[k];
            }
            x[size_t(i)] = v;
        }
    return looped(to_bytes(x, 110), 10);
}

SynthSample synth_kick() {
    // Frames a second assumed for the note the drum is played at; the times and pitches below hold
    // only at that rate.
    const double rate = 8287.0;
    const int length = 2400;
    std::vector<double> x(length);
    double phase = 0;
    for (int i = 0; i < length; ++i) {
        const double t = i / rate;
        // The pitch falls from 155 Hz towards 45 Hz and is about 85 Hz after 0.035 s. Summing the
        // phase step by step keeps the wave continuous while the frequency changes.
        phase += kTau * (45.0 + 110.0 * std::exp(-t / 0.035)) / rate;
        x[size_t(i)] = std::sin(phase) * std::exp(-t / 0.11) * std::min(1.0, i / 6.0);
    }
    for (int i = 0; i < 200; ++i) x[size_t(length - 1 - i)] *= i / 200.0;
    SynthSample s;
    s.data = to_bytes(x, 124);
    s.volume = 56;
    return s;
}

SynthSample synth_snare() {
    // Twice the kick's rate, as note 25 lies twelve semitones above note 13.
    const double rate = 16574.0;
    const int length = 3600;
    std::vector<double> x(length);
    Noise n(5);
    double low = 0;
    for (int i = 0; i < length; ++i) {
        const double t = i / rate;
        low += 0.5 * (n.next() - low);
        // The 185 Hz body dies twice as fast as the noise, so the tail is mostly hiss.
        x[size_t(i)] = (0.8 * low * std::exp(-t / 0.06) + 0.5 * std::sin(kTau * 185 * t) * std::exp(-t / 0.03)) *
                       std::min(1.0, i / 8.0);
    }
    for (int i = 0; i < 300; ++i) x[size_t(length - 1 - i)] *= i / 300.0;
    SynthSample s;
    s.data = to_bytes(x, 120);
    s.volume = 48;
    return s;
}

SynthSample synth_hat() {
    const double rate = 31388.0;
    const int length = 2000;
    std::vector<double> x(length);
    Noise n(11);
    double prev = 0;
    for (int i = 0; i < length; ++i) {
        const double w = n.next();
        // The difference between neighbouring noise values removes the low end and leaves a thin
        // hiss.
        x[size_t(i)] = (w - prev) * std::exp(-i / rate / 0.018) * std::min(1.0, i / 4.0);
        prev = w;
    }
    for (int i = 0; i < 200; ++i) x[size_t(length - 1 - i)] *= i / 200.0;
    SynthSample s;
    s.data = to_bytes(x, 100);
    s.volume = 24;
    return s;
}

SynthSample synth_pulse() {
    std::vector<double> amp;
    // The harmonic strengths of a pulse that is high for a quarter of its cycle: numbers 4, 8 and
    // 12 come out as zero. The power of 0.93 softens the top.
    for (int h = 1; h <= 12; ++h) amp.push_back(std::sin(3.14159265 * h * 0.25) / h * std::pow(0.93, h));
    return looped(to_bytes(harmonic_loop(32, 8, amp), 110), 30);
}

SynthSample synth_saw() {
    std::vector<double> amp;
    // Stops at 7 because at 16 frames a cycle the 8th harmonic lies on half the frame rate, where
    // its sine is sampled only at zeros, and higher ones would fold back as false tones.
    for (int h = 1; h <= 7; ++h) amp.push_back(std::pow(0.9, h) / h);
    return looped(to_bytes(harmonic_loop(16, 16, amp), 112), 42);
}
