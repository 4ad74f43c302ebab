// The "Stereogram" command: background picker, rendering onto the Screen, the result screen.
#include "editor/stereogram_screen.h"

#include "display/dialogs.h"
#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "editor/cyo_editor.h"
#include "editor/editor.h"
#include "editor/editor_screen.h"
#include "editor/user_files.h"
#include "engine/background_tile.h"
#include "engine/depth_map.h"
#include "engine/stereogram_render.h"
#include "pictures/bmp_writer.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "printing/print_dialog.h"

namespace {

// The thumbnails sit three to a row.
int thumb_x(int n) { return 70 + 130 * (n % 3); }
// Thumbnail 7 lies in column 1 of row 2, at (200, 250). The twelfth ends at (450, 360), still
// inside the picker's panel.
int thumb_y(int n) { return 130 + 60 * (n / 3); }

// The frame stands 4 pixels outside the 120 x 50 thumbnail. Neighbours are 10 pixels apart, so
// their frames never touch (the first ends at x 194, the next starts at 196), and one can be
// repainted alone.
void frame_thumbnail(int n, int colour) {
    set_pen(PEN_REPLACE, colour);
    frame_rect(thumb_x(n) - 4, thumb_y(n) - 4, thumb_x(n) + 124, thumb_y(n) + 54);
}

// Gives the thumbnail's index, -1 for a gap between thumbnails, or -2 outside the panel, which
// choose_background passes on as a cancel.
int hovered_background(const CyoEditor& e) {
    if (!in_region(58, 128, 462, 370)) return -2;
    for (int n = 0; n < e.background_count; ++n)
        if (in_region(thumb_x(n), thumb_y(n), thumb_x(n) + 120, thumb_y(n) + 50)) return n;
    return -1;
}

// Returns 0 for an index out of range or a tile that was not loaded. The full buffer length
// satisfies both layouts: 6778 bytes are needed at 256 colours, 3064 at 16.
int background_tile(const CyoEditor& e, int b, BackgroundTile* tile) {
    if (b < 0 || b >= e.background_count || !e.tiles[b]) return 0;
    return background_tile_from_bytes(e.tiles[b], CYO_BUFFER_BYTES, e.colours, tile);
}

void draw_result_buttons() {
    set_pen(PEN_REPLACE, g_ui.light_grey);
    fill_rect(1, 447, 299, 478);
    draw_button(25, 454, 100, 18, 0, "Save");
    draw_button(175, 454, 100, 18, 0, "Print");
}

// The stereogram stays on the Screen in the background's palette until a click elsewhere.
void result_screen() {
    for (;;) {
        draw_result_buttons();
        // Balances the hide that came before: choose_background's on the first pass, the chosen
        // button's on later ones.
        show_pointer();
        wait_click();
        if (in_region(25, 454, 124, 472)) {
            hide_pointer();
            draw_button(25, 454, 100, 18, 1, "Save");
            wait_release();
            delay_tenths(1);
            draw_button(25, 454, 100, 18, 1, "Save");
            delay_tenths(2);
            save_stereogram_bmp();
        } else if (in_region(175, 454, 275, 472)) {
            hide_pointer();
            draw_button(175, 454, 100, 18, 1, "Print");
            wait_release();
            delay_tenths(1);
            draw_button(175, 454, 100, 18, 1, "Print");
            delay_tenths(2);
            if (!print_screen_picture()) {
                draw_message_bar("Insufficient memory to print!");
                wait_click();
            }
        } else {
            return;
        }
    }
}

}  // namespace

// If the tile cannot be read, g_palette keeps its colours and the rest still runs. The upload
// comes last, after the black-out and the clearing, so the old picture is not seen in the new
// colours.
void load_background_palette(const CyoEditor& e, int b) {
    BackgroundTile tile;
    if (background_tile(e, b, &tile)) {
        const int entries = e.colours == 16 ? 16 : 256;
        for (int i = 0; i < entries; ++i)
            for (int c = 0; c < 3; ++c) g_palette.rgb[i][c] = tile.palette.rgb[i][c];
    }
    pick_ui_colours();
    black_out_palette();
    build_pointer_images();
    set_pen(PEN_REPLACE, g_ui.black);
    clear_screen();
    upload_palette(g_screen.colour_count, g_palette);
}

void tile_background(const CyoEditor& e, int b) {
    if (e.colours == 256 && b >= 0 && b < e.background_count && e.tiles[b]) {
        // Six columns and nine rows are the fewest that cover 640 x 446; they reach x 719 and y
        // 449, past the picture's edges.
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 6; ++c)
                gfx_put_image(120 * c, 50 * r, e.tiles[b] + TILE_PICTURE_AT, GFX_REPLACE);
    } else {
        set_pen(PEN_REPLACE, g_ui.black);
        fill_rect(0, 0, 639, 445);
    }
    draw_button_bar();
}

void render_stereogram(const CyoEditor& e, int b) {
    BackgroundTile tile;
    // Without a depth map or a readable tile nothing is drawn, and the tiled background stays as
    // it is.
    if (!e.depth_map || !background_tile(e, b, &tile)) return;
    const DepthMap map = depth_map_in_buffer(e.depth_map, e.colours);
    gfx_set_plot_action(GFX_REPLACE);
    uint8_t row[STEREOGRAM_WIDTH];
    // Pixel by pixel, so the user watches it build from the top down over the tiles.
    for (int y = 0; y < STEREOGRAM_HEIGHT; ++y) {
        render_stereogram_row(map, tile, y, row);
        for (int x = 0; x < STEREOGRAM_WIDTH; ++x) {
            gfx_set_colour(row[x]);
            gfx_set_pixel(x, y);
        }
    }
}

void save_stereogram_bmp() {
    char path[ASK_FILE_PATH_MAX];
    int drive;
    if (!ask_file_to_write(120, 190, ".bmp", path, &drive)) return;
    draw_message_bar("Writing file...");
    if (!write_screen_bmp(path)) {
        // This also goes back to the old drive and folder, so both ways out after
        // ask_file_to_write undo its drive switch.
        report_file_error(drive, "Error writing file!");
        return;
    }
    restore_drive_and_folder(drive);
}

int choose_background(const CyoEditor& e) {
    draw_panel(50, 80, 470, 380, "R");
    draw_panel(58, 88, 462, 114, "sn");
    const char title[] = "Select a background...";
    // Centres the 22 characters, 8 pixels each: x is 261 - 88 = 173, and the white copy one pixel
    // to the left is centred on 260, the panel's middle.
    const int x = 261 - 4 * int(sizeof title - 1);
    set_pen(PEN_REPLACE, g_ui.black);
    draw_text(title, x, 100);
    draw_text(title, x, 99);
    set_pen(PEN_REPLACE, g_ui.white);
    draw_text(title, x - 1, 99);
    draw_panel(58, 120, 462, 370, "sn");
    for (int n = 0; n < e.background_count; ++n) gfx_put_image(thumb_x(n), thumb_y(n), e.thumbnails[n], GFX_REPLACE);
    show_pointer();
    int hovered = -1;
    // The press is tested after the thumbnail under the pointer is found from the same poll, so
    // a press made as the pointer lands picks what it landed on instead of cancelling.
    for (;;) {
        poll_mouse();
        const int now = hovered_background(e);
        // Repaints only on a change, with the pointer hidden so that the frames are not drawn over
        // its image.
        if (now != hovered) {
            hide_pointer();
            if (hovered >= 0) frame_thumbnail(hovered, g_ui.light_grey);
            if (now >= 0) frame_thumbnail(now, g_ui.black);
            show_at_once();
            hovered = now;
        }
        // A press in a gap (-1) is ignored; one outside the panel (-2) ends the loop too.
        if (g_pointer.buttons != 0 && hovered != -1) break;
    }
    hide_pointer();
    return hovered;
}

void make_stereogram(CyoEditor* e) {
    const int b = choose_background(*e);
    if (b == -2) return;
    set_pen(PEN_REPLACE, 0);
    clear_screen();
    // Clears the Screen itself, so it must precede the tiling, which in turn must precede the
    // rendering that paints over it.
    load_background_palette(*e, b);
    tile_background(*e, b);
    draw_message_bar("Creating stereogram...");
    render_stereogram(*e, b);
    result_screen();
    hide_pointer();
    draw_message_bar(nullptr);
    // load_background_palette replaced the shared palette, so the editor's greys are put back
    // before its bar and side panel are drawn.
    restore_editor_palette();
    wait_retrace();
    draw_button_bar();
    draw_side_panel();
}
