// Animation files (".ani" raw, ".~ni" compressed), the animation in memory and the frame stepper.
#pragma once
#include <cstdint>

#include "animation/frame_image.h"

struct DosFile;

enum { ANIM_MAX_FRAMES = 48, ANIM_MAX_STEPS = 100, ANIM_HEADER_BYTES = 252 };

// Results of reading an animation: the GIF reader's codes where they mean the same.
enum {
    ANIM_LOADED = 0,
    ANIM_UNREADABLE = 1,    // no file, or the header or total cut short
    ANIM_DATA_ENDED = 3,    // the codes end before every frame image is filled
    ANIM_BAD_CODE = 4,
    ANIM_NO_PREVIOUS = 5,
    ANIM_NO_MEMORY = 6,
    ANIM_BAD_CODE_SIZE = 7,
    ANIM_BAD_LAYOUT = 9     // steps, frame numbers, frame count or a frame header out of bounds
};

// The 252-byte header, the same in both forms.
struct AnimationHeader {
    int32_t steps = 0;
    uint8_t frame_of_step[ANIM_MAX_STEPS] = {};
    uint8_t hold_of_step[ANIM_MAX_STEPS] = {};
    uint8_t palette[16][3] = {};
};
void parse_animation_header(const uint8_t* bytes, AnimationHeader* header);
void animation_header_bytes(const AnimationHeader& header, uint8_t* bytes);

struct Animation {
    uint8_t* frames[ANIM_MAX_FRAMES] = {};
    int frame_owned[ANIM_MAX_FRAMES] = {};
    // Each loaded image as the page's pixels, kept the first time it is shown: later shows copy.
    uint8_t* shown[ANIM_MAX_FRAMES] = {};
    int frame_count = 0;
    int32_t steps = 0;
    uint8_t frame_of_step[ANIM_MAX_STEPS] = {};
    uint8_t hold_of_step[ANIM_MAX_STEPS] = {};
    uint8_t palette[16][3] = {};
    int32_t current_step = -1;
    int32_t ticks = 0;
    int32_t page = 0;
};

extern Animation g_animation;  // the one the player shows

// Reads an animation from an open file into a (freed first); compressed or raw form. Every
// frame image is checked, so a loaded animation never makes a read or write outside one.
// progress (may be null) gets percentages that rise by 2 or more.
int read_animation(DosFile* file, int compressed, Animation* a, void (*progress)(int percent));
// The compressed data from offset 252 (total, code size, sub-blocks) into a's frame images,
// which hold total / frame size images already. 0, 3, 4, 5, 6 (no room to read the codes), 7 or 9.
int decode_animation_data(DosFile* file, Animation* a, void (*progress)(int percent));
void free_frames(Animation* a);

// The player's calls, on g_animation.
int load_animation(const char* ani_path);  // 1 loaded, 0 failed (nothing left allocated)
int show_next_frame();                     // the page just drawn
void free_animation();
void reset_animation();
void show_loading_progress(int percent);

// The stepper without the display: advances a's sequence by one frame period and gives the
// frame image index to show.
int step_animation(Animation* a);
