// One sample voice stepped at its pitch into a float mix, and the mix's way out to 16 bits.
#include "platform/music/voice_mixer.h"

#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/music/song_file.h"

void voice_cubic_terms(const float* d, float* terms) {
    const float a = d[-1], b = d[0], c = d[1], e = d[2];
    terms[0] = b;
    terms[1] = c - a;
    terms[2] = 2.0f * a - 5.0f * b + 4.0f * c - e;
    terms[3] = 3.0f * (b - c) + e - a;
}

// Steps a voice through its sample in 32.32 fixed point, interpolates between frames and adds the
// result, scaled by ramping gains, to a shared stereo float mix. A started voice is silent until
// it is given both a rate and gains; rendering then advances the position and ramp kept in the
// voice. Rendering adds to the mix, so the caller clears it before the first voice and converts it
// to 16 bits after the last.
void voice_start(Voice* v, const SongSample* sample, uint32_t offset) {
    v->sample = sample;
    v->position = uint64_t(offset) << 32;
    v->left = v->right = v->target_left = v->target_right = 0;
    v->ramp = 0;
    v->starting = true;
    if (sample && offset >= uint32_t(sample->length)) {
        // Started past its end: a looping sample plays its loop, another nothing.
        if (sample->loop_length > 0) v->position = uint64_t(sample->loop_start) << 32;
        else v->sample = nullptr;
    }
}

void voice_set_rate(Voice* v, double samples_per_second) {
    // Sample frames per output frame, scaled by 2^32: 22050 Hz gives 0.5, stored as 2^31.
    v->step = uint64_t(samples_per_second / MIX_RATE * 4294967296.0);
}

void voice_set_gains(Voice* v, float left, float right, int frames) {
    // A ramp already heading for these gains runs on. Zero gains on a new voice also stop here, so
    // its attack is kept for the first audible level.
    if (left == v->target_left && right == v->target_right) return;
    if (v->starting) frames = ATTACK_FRAMES;
    v->starting = false;
    v->target_left = left;
    v->target_right = right;
    v->ramp = frames;
    v->step_left = (left - v->left) / float(frames);
    v->step_right = (right - v->right) / float(frames);
}

bool voice_audible(const Voice& v) {
    return v.sample && (v.left != 0 || v.right != 0 || v.target_left != 0 || v.target_right != 0);
}

namespace {

// Catmull-Rom through the four neighbours; the guards after the end repeat the loop. Its
// three sums of neighbours come worked out with the sample (voice_cubic_terms), rounded as
// they would be here, so each frame gives the same value it would from the neighbours.
struct Cubic {
    static float at(const SongSample* s, int64_t i, float t) {
        const float* k = s->cubic + 4 * i;
        return k[0] + 0.5f * t * (k[1] + t * (k[2] + t * k[3]));
    }
};
struct Linear {
    static float at(const SongSample* s, int64_t i, float t) { return s->data[i] + t * (s->data[i + 1] - s->data[i]); }
};
struct Nearest {
    static float at(const SongSample* s, int64_t i, float) { return s->data[i]; }
};

// Frames go in runs that need no test inside: up to the sample's end (or loop point) and,
// while the gains ramp, up to the ramp's end. Every frame's arithmetic is as it was.
template <class Read>
void render(Voice* v, float* mix, int frames) {
    const SongSample* s = v->sample;
    if (!s) return;
    const uint64_t end = uint64_t(s->length) << 32;
    const uint64_t loop = uint64_t(s->loop_length) << 32;
    const uint64_t step = v->step;
    uint64_t position = v->position;
    int i = 0;
    while (i < frames) {
        if (position >= end) {
            if (!loop) {
                v->position = position;
                v->sample = nullptr;
                return;
            }
            position -= ((position - end) / loop + 1) * loop;
        }
        // Frames whose position stays before the end.
        const uint64_t before_end = step ? (end - position + step - 1) / step : uint64_t(frames);
        int n = frames - i;
        if (before_end < uint64_t(n)) n = int(before_end);
        if (v->ramp > 0) {
            if (v->ramp < n) n = v->ramp;
            for (int k = 0; k < n; ++k, ++i) {
                const float x = Read::at(s, int64_t(position >> 32), float(uint32_t(position)) * (1.0f / 4294967296.0f));
                v->left += v->step_left;
                v->right += v->step_right;
                if (--v->ramp == 0) v->left = v->target_left, v->right = v->target_right;
                mix[2 * i] += x * v->left;
                mix[2 * i + 1] += x * v->right;
                position += step;
            }
        } else {
            const float left = v->left, right = v->right;
            float* out = mix + 2 * i;
            for (int k = 0; k < n; ++k) {
                const float x = Read::at(s, int64_t(position >> 32), float(uint32_t(position)) * (1.0f / 4294967296.0f));
                out[2 * k] += x * left;
                out[2 * k + 1] += x * right;
                position += step;
            }
            i += n;
        }
    }
    v->position = position;
}

// lrint's integer in the default rounding mode, without the library call where the processor
// has the instruction.
inline int round_to_int(float x) {
#if defined(__SSE__)
    return _mm_cvtss_si32(_mm_set_ss(x));
#else
    return int(std::lrint(x));
#endif
}

}  // namespace

// The choice is made once a call, so each loop stays as plain as the one it replaces.
void voice_render(Voice* v, float* mix, int frames) {
    switch (v->interpolation) {
        case INTERPOLATE_NEAREST: render<Nearest>(v, mix, frames); break;
        case INTERPOLATE_LINEAR: render<Linear>(v, mix, frames); break;
        default: render<Cubic>(v, mix, frames); break;
    }
}

void mix_to_pcm(const float* mix, int16_t* out, int frames) {
    const float knee = 0.75f;
    for (int i = 0; i < 2 * frames; ++i) {
        float x = mix[i];
        const float m = std::fabs(x);
        if (m > knee) x = std::copysign(knee + (1.0f - knee) * std::tanh((m - knee) / (1.0f - knee)), x);
        out[i] = int16_t(round_to_int(x * 32767.0f));
    }
}
