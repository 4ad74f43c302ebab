// The song player: reads the event stream row by row, applies the effects tick by tick, and
// mixes its channels' voices into 44100 Hz stereo.
#include "platform/music/song_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/music/period_table.h"

namespace {

enum {
    FX_SET_VOLUME = 0, FX_VOLUME_UP, FX_VOLUME_DOWN, FX_PERIOD_DOWN, FX_PERIOD_UP, FX_FINETUNE,
    FX_OFFSET, FX_PORTAMENTO, FX_PORTAMENTO_SLIDE, FX_VIBRATO, FX_VIBRATO_SLIDE, FX_ARPEGGIO,
    FX_SLIDE_DOWN, FX_SLIDE_UP, FX_VOLUME_SLIDE, FX_RETRIGGER, FX_NOTE_DELAY, FX_NOTE_CUT,
    FX_SPEED, FX_TREMOLO
};

// One channel at full volume reaches about 30% of full scale (a little more on its side), so a
// song of eight rarely meets the knee, and thirty-two loud ones are held under full scale by it.
const float kChannelGain = 0.25f / (128.0f * 64.0f);

// Half a sine wave in 32 steps, 0..255: vibrato and tremolo run over 64 steps, the second half
// negative.
struct HalfSine {
    int v[32];
    HalfSine() {
        for (int i = 0; i < 32; ++i) v[i] = int(std::lround(255.0 * std::sin(3.14159265358979 * i / 32.0)));
    }
};
const HalfSine kHalfSine;

int wave(int position) {
    const int v = kHalfSine.v[position & 31];
    return (position & 32) ? -v : v;
}

int clamp_period(int p) { return std::clamp(p, int(PERIOD_MIN), int(PERIOD_MAX)); }
int clamp_volume(int v) { return std::clamp(v, 0, 64); }

void volume_slide(PlayerChannel& c, int p) {
    c.volume = clamp_volume(p < 16 ? c.volume - p : c.volume + (p >> 4));
}

void trigger(PlayerChannel& c, int period, uint32_t offset) {
    c.period = period;
    // The note it interrupts fades out instead of stopping dead.
    if (voice_audible(c.voice)) {
        c.fading = c.voice;
        voice_set_gains(&c.fading, 0, 0, RELEASE_FRAMES);
    }
    voice_start(&c.voice, c.sample, offset);
    c.vibrato_position = 0;
    c.tremolo_position = 0;
}

// Tick 0 of a row: what the event just read asks for.
void apply_event(Player* p, PlayerChannel& c) {
    const int fx = c.effect, par = c.param;
    if (c.instrument > 0) {
        c.sample = p->samples[c.instrument];
        c.volume = c.sample ? c.sample->volume : 0;
        c.finetune = c.sample ? c.sample->finetune : 0;
    }
    if (fx == FX_FINETUNE) c.finetune = par & 15;
    if (c.note >= 1 && c.note <= NOTE_COUNT) {
        const int period = note_period(c.note, c.finetune);
        if (fx == FX_PORTAMENTO || fx == FX_PORTAMENTO_SLIDE) {
            c.target_period = period;
            if (!c.period) c.period = period;
        } else if (fx == FX_NOTE_DELAY && par > 0) {
            c.delayed_period = period;
        } else {
            trigger(c, period, fx == FX_OFFSET ? uint32_t(par) * 256u : 0u);
        }
    }
    switch (fx) {
        case FX_SET_VOLUME: c.volume = clamp_volume(par); break;
        case FX_VOLUME_UP: c.volume = clamp_volume(c.volume + par); break;
        case FX_VOLUME_DOWN: c.volume = clamp_volume(c.volume - par); break;
        case FX_PERIOD_DOWN: if (c.period) c.period = clamp_period(c.period - par); break;
        case FX_PERIOD_UP: if (c.period) c.period = clamp_period(c.period + par); break;
        case FX_PORTAMENTO: if (par) c.portamento_speed = par; break;
        case FX_VIBRATO:
            if (par >> 4) c.vibrato_speed = par >> 4;
            if (par & 15) c.vibrato_depth = par & 15;
            break;
        case FX_TREMOLO:
            if (par >> 4) c.tremolo_speed = par >> 4;
            if (par & 15) c.tremolo_depth = par & 15;
            break;
        case FX_NOTE_CUT: if (par == 0) c.volume = 0; break;
        case FX_SPEED:
            // A speed of 0 would make rows of no time at all: it is passed over.
            if (par >= 32) p->tempo = par;
            else if (par > 0) p->ticks_per_row = par;
            break;
        default: break;
    }
}

void read_row(Player* p) {
    const Song& s = *p->song;
    const uint8_t* in = s.stream;
    const uint32_t length = s.stream_length;
    for (int i = 0; i < s.channels; ++i) {
        PlayerChannel& c = p->channels[i];
        c.event_row = false;
        if (c.wait > 0) {
            --c.wait;
            continue;
        }
        // An item cut off by the stream's end is not read; the position stops at the end.
        if (p->position >= length) continue;
        const uint8_t b0 = in[p->position];
        if (b0 & 0x80) {
            c.wait = b0 & 127;
            ++p->position;
            continue;
        }
        if (length - p->position < 2) {
            p->position = length;
            continue;
        }
        const uint8_t b1 = in[p->position + 1];
        int fx = -1, par = 0;
        if (b1 & 0x80) {
            p->position += 2;
        } else {
            if (length - p->position < 4) {
                p->position = length;
                continue;
            }
            fx = in[p->position + 2];
            par = in[p->position + 3];
            p->position += 4;
        }
        c.note = b0;
        c.instrument = b1 & 127;
        c.effect = fx;
        c.param = par;
        c.event_row = true;
        c.ticks_since_event = 0;
        c.delayed_period = 0;
        apply_event(p, c);
    }
    if (p->position >= s.end_position) {
        p->position = s.loop_position;
        ++p->wraps;
    }
}

// The effects that go on through the row's later ticks, and through the rows a wait holds.
void tick_effects(Player* p, PlayerChannel& c) {
    const int fx = c.effect, par = c.param, t = p->tick;
    if (c.event_row && fx == FX_NOTE_DELAY && c.delayed_period && t == par) {
        trigger(c, c.delayed_period, 0);
        c.delayed_period = 0;
    }
    if (c.event_row && fx == FX_NOTE_CUT && t == par) c.volume = 0;
    if (fx == FX_RETRIGGER && par > 0 && c.ticks_since_event > 0 && c.ticks_since_event % par == 0 && c.period)
        trigger(c, c.period, 0);
    if (t == 0) return;
    switch (fx) {
        case FX_PORTAMENTO:
        case FX_PORTAMENTO_SLIDE:
            if (c.target_period && c.period) {
                if (c.period < c.target_period) c.period = std::min(c.period + c.portamento_speed, c.target_period);
                else c.period = std::max(c.period - c.portamento_speed, c.target_period);
            }
            if (fx == FX_PORTAMENTO_SLIDE) volume_slide(c, par);
            break;
        case FX_VIBRATO:
        case FX_VIBRATO_SLIDE:
            c.vibrato_position = (c.vibrato_position + c.vibrato_speed) & 63;
            if (fx == FX_VIBRATO_SLIDE) volume_slide(c, par);
            break;
        case FX_SLIDE_DOWN: if (c.period) c.period = clamp_period(c.period - par); break;
        case FX_SLIDE_UP: if (c.period) c.period = clamp_period(c.period + par); break;
        case FX_VOLUME_SLIDE: volume_slide(c, par); break;
        case FX_TREMOLO: c.tremolo_position = (c.tremolo_position + c.tremolo_speed) & 63; break;
        default: break;
    }
}

// What the channel sounds like during this tick.
void update_voice(PlayerChannel& c, int tick_frames, float gain) {
    int period = c.period;
    int volume = c.volume;
    if (period) {
        if (c.effect == FX_ARPEGGIO && c.param) {
            const int step = c.ticks_since_event % 3;
            const int up = step == 1 ? c.param >> 4 : step == 2 ? c.param & 15 : 0;
            if (up) period = note_period(std::min(nearest_note(period, c.finetune) + up, int(NOTE_COUNT)), c.finetune);
        }
        if ((c.effect == FX_VIBRATO || c.effect == FX_VIBRATO_SLIDE) && c.ticks_since_event > 0)
            period = clamp_period(period + ((wave(c.vibrato_position) * c.vibrato_depth) >> 7));
        voice_set_rate(&c.voice, period_rate(period));
    }
    if (c.effect == FX_TREMOLO && c.ticks_since_event > 0)
        volume = clamp_volume(volume + ((wave(c.tremolo_position) * c.tremolo_depth) >> 6));
    const float pan = voice_pan(c.voice_number);
    const float g = float(volume) * kChannelGain * gain;
    // A slide moves the level on every tick: it glides across the tick instead of stepping,
    // which would buzz at the tick rate.
    const bool sliding = (c.effect == FX_VOLUME_SLIDE || c.effect == FX_PORTAMENTO_SLIDE ||
                          c.effect == FX_VIBRATO_SLIDE || c.effect == FX_TREMOLO) && c.ticks_since_event > 0;
    voice_set_gains(&c.voice, g * std::sqrt(1.0f - pan) * 1.41421356f, g * std::sqrt(pan) * 1.41421356f,
                    sliding ? std::max(tick_frames, 1) : RAMP_FRAMES);
}

void run_tick(Player* p) {
    if (p->tick == 0) read_row(p);
    // The length of this tick: 2.5 / tempo seconds, its fraction of a frame carried on.
    p->tick_remainder += MIX_RATE * 5 / 2;
    p->frames_to_tick = p->tick_remainder / p->tempo;
    p->tick_remainder %= p->tempo;
    for (int i = 0; i < p->song->channels; ++i) {
        PlayerChannel& c = p->channels[i];
        tick_effects(p, c);
        update_voice(c, p->frames_to_tick, p->gain);
        ++c.ticks_since_event;
    }
    if (++p->tick >= p->ticks_per_row) p->tick = 0;
}

}  // namespace

float voice_pan(int voice_number) {
    // The Amiga's order, left right right left, brought in towards the middle.
    const int side = (voice_number & 3) == 0 || (voice_number & 3) == 3 ? 0 : 1;
    return side ? 0.7f : 0.3f;
}

void player_start(Player* p, const SongBank& bank, const uint8_t* voice_of) {
    p->song = bank.song;
    std::memcpy(p->samples, bank.samples, sizeof p->samples);
    for (int i = 0; i < SONG_MAX_CHANNELS; ++i) {
        p->channels[i] = PlayerChannel();
        p->channels[i].voice_number = voice_of ? voice_of[i] : i;
        p->channels[i].voice.interpolation = p->channels[i].fading.interpolation = p->interpolation;
    }
    p->position = 0;
    p->ticks_per_row = 6;
    p->tempo = 125;
    p->tick = 0;
    p->frames_to_tick = 0;
    p->tick_remainder = 0;
    p->wraps = 0;
    p->playing = p->song != nullptr;
}

void player_stop(Player* p) {
    if (!p->playing) return;
    for (PlayerChannel& c : p->channels) {
        voice_set_gains(&c.voice, 0, 0, RELEASE_FRAMES);
        voice_set_gains(&c.fading, 0, 0, RELEASE_FRAMES);
    }
    p->playing = false;
}

void player_render(Player* p, int16_t* out, int frames) {
    while (frames > 0) {
        if (p->playing && p->frames_to_tick == 0) run_tick(p);
        int n = std::min(frames, 256);
        if (p->playing) n = std::min(n, p->frames_to_tick);
        std::memset(p->mix, 0, sizeof(float) * 2 * size_t(n));
        const int channels = p->song ? p->song->channels : 0;
        for (int i = 0; i < channels; ++i) {
            PlayerChannel& c = p->channels[i];
            voice_render(&c.voice, p->mix, n);
            if (c.fading.sample) {
                voice_render(&c.fading, p->mix, n);
                if (c.fading.ramp == 0) c.fading.sample = nullptr;
            }
            // Once stopped, a voice is let go when its fade has ended.
            if (!p->playing && c.voice.ramp == 0) c.voice.sample = nullptr;
        }
        mix_to_pcm(p->mix, out, n);
        out += 2 * n;
        frames -= n;
        if (p->playing) p->frames_to_tick -= n;
    }
}
