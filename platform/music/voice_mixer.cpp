// One sample voice stepped at its pitch into a float mix, and the mix's way out to 16 bits.
#include "platform/music/voice_mixer.h"

#include <cmath>

#include "platform/music/song_file.h"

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
    v->step = uint64_t(samples_per_second / MIX_RATE * 4294967296.0);
}

void voice_set_gains(Voice* v, float left, float right, int frames) {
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

// Catmull-Rom through the four neighbours; the guards after the end repeat the loop.
struct Cubic {
    static float at(const float* d, int64_t i, float t) {
        const float a = d[i - 1], b = d[i], c = d[i + 1], e = d[i + 2];
        return b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - e + t * (3.0f * (b - c) + e - a)));
    }
};
struct Linear {
    static float at(const float* d, int64_t i, float t) { return d[i] + t * (d[i + 1] - d[i]); }
};
struct Nearest {
    static float at(const float* d, int64_t i, float) { return d[i]; }
};

template <class Read>
void render(Voice* v, float* mix, int frames) {
    const SongSample* s = v->sample;
    if (!s) return;
    const uint64_t end = uint64_t(s->length) << 32;
    const uint64_t loop = uint64_t(s->loop_length) << 32;
    const float* d = s->data;
    for (int i = 0; i < frames; ++i) {
        if (v->position >= end) {
            if (!loop) {
                v->sample = nullptr;
                return;
            }
            v->position -= ((v->position - end) / loop + 1) * loop;
        }
        const int64_t at = int64_t(v->position >> 32);
        const float t = float(uint32_t(v->position)) * (1.0f / 4294967296.0f);
        const float x = Read::at(d, at, t);
        if (v->ramp > 0) {
            v->left += v->step_left;
            v->right += v->step_right;
            if (--v->ramp == 0) v->left = v->target_left, v->right = v->target_right;
        }
        mix[2 * i] += x * v->left;
        mix[2 * i + 1] += x * v->right;
        v->position += v->step;
    }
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
        out[i] = int16_t(std::lrint(x * 32767.0f));
    }
}
