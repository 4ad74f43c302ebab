// The animation player: the two-page 640x350 mode, the list, playback paced on the BIOS tick, the bar.
#include "animation/animation_player.h"

#include <cstdio>
#include <initializer_list>

#include "animation/animation_bar.h"
#include "animation/animation_file.h"
#include "display/dialogs.h"
#include "display/pointer.h"
#include "display/screen.h"
#include "gallery/picture_index.h"
#include "platform/graphics.h"
#include "core/settings.h"

namespace {

// Playback state that the click handlers and the main loop share. `loaded` decides whether any
// button but exit responds, and `playing` whether the loop steps frames or only polls the mouse.
struct PlayerState {
    int current = 0;
    int loaded = 0;
    int playing = 0;
    int held_buttons = 0;  // noticed while page 1 was shown, acted on after the next page-0 frame
};

PlayerState g_player;

const char* title_of(int index) { return g_animation_index.title[index]; }

// Confines the pointer to rows 322 to 349. Frames cover rows 0 to 321 and are drawn during
// playback without hiding the pointer first, so the two must not meet.
void pointer_into_bar() {
    set_pointer_position(g_pointer.x, 330);
    set_pointer_range(0, ANIM_BAR_TOP, 639, 349);
}

// Callers pass the result straight to load_and_prepare as an index into g_animation_index.
int choose_animation(int top) {
    g_screen.page_count = 1;  // the pointer goes on the shown page only
    const int chosen = pick_from_list(g_animation_index.title, g_animation_index.count, "Select an animation...", top, 0);
    g_screen.page_count = 2;
    return chosen;
}

// Page 0 comes last, so it is the draw page on return.
void bar_on_both_pages() {
    set_draw_page(1);
    draw_animation_bar(g_player.current, title_of(g_player.current), g_player.playing);
    set_draw_page(0);
    draw_animation_bar(g_player.current, title_of(g_player.current), g_player.playing);
}

// Masking the difference to 16 bits keeps the wait right when the count wraps: from 65535 to 1
// gives 2 ticks.
void wait_ticks_from(unsigned start, unsigned ticks) {
    while (((read_tick_count() - start) & 0xFFFFu) < ticks) {
    }
}

void wait_hundredths(long hundredths) {
    const long start = elapsed_hundredths();
    while (elapsed_hundredths() - start < hundredths) {
    }
}

// The first frame of a newly loaded animation, and a moment for it to be seen.
void first_frame() {
    if (!g_player.loaded) return;
    show_next_frame();
    wait_hundredths(2);
}

// Leaves the pointer hidden, so a caller that stays in the player must call show_pointer once its
// own drawing is done.
void press_feedback(int x, int width) {
    hide_pointer();
    draw_anim_button(x, width, 1);
    wait_release();
    delay_tenths(1);
    draw_anim_button(x, width, 0);
    delay_tenths(2);
}

// Draws on page 1 then page 0, so both carry the same bar.
void pause_or_play(int playing) {
    hide_pointer();
    set_draw_page(1);
    draw_pause_play(playing);
    set_draw_page(0);
    draw_pause_play(playing);
    wait_release();
    delay_tenths(1);
    g_player.playing = playing;
    show_pointer();
}


// The bar is redrawn because load_and_prepare clears both pages whole. `playing` is left alone, so
// a paused player shows the new animation's first frame and stays paused.
void load_other(int index) {
    free_animation();
    load_and_prepare(index);
    bar_on_both_pages();
    first_frame();
    show_pointer();
}

void save_frame() {
    hide_pointer();
    draw_anim_button(ANIM_SAVE_X, ANIM_BUTTON_WIDTH, 1);
    wait_release();
    delay_tenths(1);
    // The file dialog lies above the bar, so the pointer gets the whole screen until
    // pointer_into_bar confines it again.
    set_pointer_range(0, 0, 639, 349);
    g_screen.page_count = 1;
    export_frame_bmp();
    g_screen.page_count = 2;
    pointer_into_bar();
    // Puts the title back over whatever message the export left in the text field.
    animation_bar_message(title_of(g_player.current));
    draw_anim_button(ANIM_SAVE_X, ANIM_BUTTON_WIDTH, 0);
    delay_tenths(2);
    show_pointer();
}

void close_player() {
    if (g_player.loaded) free_animation();
    if (g_settings.svga == 1) {
        set_screen_mode(SCREEN_256);
        pick_ui_colours();
    } else {
        set_screen_mode(SCREEN_16);
        pick_ui_colours();
        load_ui_colours();
    }
    set_pointer_range(0, 0, 639, 479);
    // The colours are uploaded only after the pointer is rebuilt and the screen cleared.
    black_out_palette();
    build_pointer_images();
    set_pen(PEN_REPLACE, g_ui.black);
    clear_screen();
    upload_palette(g_screen.colour_count, g_palette);
}

// 1 when the click was on exit.
int act_on_click() {
    const int y1 = ANIM_BUTTON_Y, y2 = ANIM_BUTTON_Y + ANIM_BUTTON_HEIGHT - 1;
    const int count = g_animation_index.count;
    if (in_region(ANIM_EXIT_X, y1, 640, y2)) {
        press_feedback(ANIM_EXIT_X, ANIM_BUTTON_WIDTH);
        return 1;
    }
    // After a failed load there are no frames to pause, step or save, so only exit, tested above,
    // still works.
    if (!g_player.loaded) return 0;
    if (in_region(ANIM_PREVIOUS_X, y1, ANIM_PREVIOUS_X + ANIM_BUTTON_WIDTH, y2)) {
        press_feedback(ANIM_PREVIOUS_X, ANIM_BUTTON_WIDTH);
        // Wraps round the list: with 5 animations, previous from 0 goes to 4, and next from 4 goes
        // to 0.
        load_other(g_player.current == 0 ? count - 1 : g_player.current - 1);
    } else if (in_region(ANIM_NEXT_X, y1, ANIM_NEXT_X + ANIM_BUTTON_WIDTH, y2)) {
        press_feedback(ANIM_NEXT_X, ANIM_BUTTON_WIDTH);
        load_other(g_player.current == count - 1 ? 0 : g_player.current + 1);
    } else if (in_region(ANIM_LIST_X, y1, ANIM_LIST_X + ANIM_LIST_WIDTH - 1, y2)) {
        press_feedback(ANIM_LIST_X, ANIM_LIST_WIDTH);
        free_animation();
        set_pointer_range(0, 0, 639, 349);
        const int chosen = choose_animation(40);
        pointer_into_bar();
        load_and_prepare(chosen);
        // Unlike previous and next, a choice from the list starts playback even if the player was
        // paused.
        g_player.playing = 1;
        bar_on_both_pages();
        wait_release();
        first_frame();
        show_pointer();
    } else if (in_region(ANIM_PAUSE_X, y1, ANIM_PAUSE_X + ANIM_BUTTON_WIDTH - 1, y2)) {
        if (g_player.playing) pause_or_play(0);
    } else if (in_region(ANIM_PLAY_X, y1, ANIM_PLAY_X + ANIM_BUTTON_WIDTH - 1, y2)) {
        if (!g_player.playing) pause_or_play(1);
    } else if (in_region(ANIM_SAVE_X, y1, ANIM_SAVE_X + ANIM_BUTTON_WIDTH, y2)) {
        save_frame();
    }
    return 0;
}

}  // namespace

void load_and_prepare(int index) {
    g_player.current = index;
    set_pen(PEN_REPLACE, g_ui.black);
    // Blanks only the frame area, rows 0 to 321, leaving the bar in place for the loading
    // percentage that load_animation draws there.
    fill_rect(0, 0, 640, FRAME_HEIGHT - 1);
    char path[40];
    std::snprintf(path, sizeof path, "anims\\%s.ani", g_animation_index.stem[index]);
    // load_animation tries the compressed name first: for stem FISH it opens anims\FISH.~ni, then
    // anims\FISH.ani. A failed load leaves g_palette as it was.
    g_player.loaded = load_animation(path);
    black_out_palette();
    // Must follow the load, which may have replaced g_palette. The pointer images and the pen set
    // below then use the new g_ui values.
    pick_ui_colours();
    build_pointer_images();
    // Both pages, and the first shown: after a failed load no earlier frame stays in sight.
    set_pen(PEN_REPLACE, g_ui.black);
    for (int page : {1, 0}) {
        set_draw_page(page);
        clear_screen();
    }
    // A loaded animation starts with its page at 0, so the first show_next_frame draws on page 1
    // while it is hidden.
    gfx_set_visual_page(0);
    upload_palette(16, g_palette);
}

void run_animation_player() {
    set_screen_mode(SCREEN_TWO_PAGE);
    set_pointer_range(0, 0, 639, 349);
    // Clears the frame pointers without freeing them, so no frames may still be held here;
    // close_player and failed loads free theirs.
    reset_animation();
    // A grey ramp from 0 to 240 in steps of 16 serves the bar and the list until an animation
    // brings its own colours.
    for (int i = 0; i < 16; ++i) g_palette.rgb[i][0] = g_palette.rgb[i][1] = g_palette.rgb[i][2] = 16 * i;
    pick_ui_colours();
    black_out_palette();
    build_pointer_images();
    set_pen(PEN_REPLACE, g_ui.black);
    clear_screen();
    upload_palette(16, g_palette);
    g_player = PlayerState();
    draw_animation_bar(-1, "", 1);

    if (g_animation_index.count == 0) {
        // Nothing to choose from: the list could never be left, so only exit works.
        for (int page : {1, 0}) {
            set_draw_page(page);
            animation_bar_message("No animations are installed.");
        }
        show_pointer();
        pointer_into_bar();
        while (!(wait_click() && in_region(ANIM_EXIT_X, ANIM_BUTTON_Y, 640, ANIM_BUTTON_Y + 15))) {
        }
        press_feedback(ANIM_EXIT_X, ANIM_BUTTON_WIDTH);
        close_player();
        return;
    }

    const int chosen = choose_animation(20);
    pointer_into_bar();
    load_and_prepare(chosen);
    // A failed first load starts paused, so the loop below only polls for the exit click.
    g_player.playing = g_player.loaded;
    bar_on_both_pages();
    if (g_player.loaded) {
        show_next_frame();
        wait_ticks_from(read_tick_count(), 2);
    } else {
        // On both pages: the pointer keeps what lies under it from page 1, so the pages' bars
        // must not differ.
        set_draw_page(1);
        animation_bar_message("FATAL ERROR : Memory Failure!");
        set_draw_page(0);
        animation_bar_message("FATAL ERROR : Memory Failure!");
    }
    show_pointer();
    // Without this, a button still down from the list could count as a click on the bar.
    wait_release();
    g_player.held_buttons = 0;

    for (;;) {
        if (g_player.playing) {
            // Taken before the frame is drawn, so drawing time counts towards the two ticks: about
            // 110 ms a frame at 18.2 ticks a second.
            const unsigned t = read_tick_count();
            const int page = show_next_frame();
            poll_mouse();
            // A press seen during the page-1 frame replaces the fresh poll, so a click already
            // released by now still takes effect.
            if (g_player.held_buttons) {
                g_pointer.buttons = g_player.held_buttons;
                g_player.held_buttons = 0;
            }
            wait_ticks_from(t, 2);
            // Clicks are handled only with page 0 shown and drawn on, so a press noticed here
            // waits for the next frame.
            if (page == 1) {
                if (g_pointer.buttons) g_player.held_buttons = g_pointer.buttons;
                continue;
            }
        } else {
            poll_mouse();
        }
        if (!g_pointer.buttons) continue;
        if (act_on_click()) break;
    }
    close_player();
}
