// A fresh stereogram for a game round: a depth canvas, its rendering in a palette that leaves
// room for the interface greys and a grey ramp, and the Screen's top rows.
#pragma once
#include <cstdint>

#include "display/screen.h"
#include "editor/cyo_editor.h"
#include "engine/background_tile.h"

enum {
    PLAY_ROWS = 342,        // rows of the stereogram shown; the panel lies below
    CANVAS_WIDTH = 520,     // the depth canvas: the editor's work area, one depth value a byte
    CANVAS_HEIGHT = 446,
    CANVAS_LEFT = 80,       // its column 0 on the Screen
    TILE_COLOURS_MAX = 188, // 256 colours: pattern entries 0..187, greys 188..191, ramp 192..255
    UI_GREYS_AT = 188,
    RAMP_AT = 192,
};

// CANVAS_WIDTH x CANVAS_HEIGHT depth values 0..63, zeroed; nullptr without memory.
uint8_t* new_depth_canvas();
// An object of the packs with its top-left at (x, y); 1 when it was pasted.
int paste_canvas_object(uint8_t* canvas, const CyoEditor& editor, int32_t id, int x, int y);
// A flat disc of one depth with a sloping rim, for plateaus.
void paste_canvas_disc(uint8_t* canvas, int cx, int cy, int radius, int depth);

// The tile with at most TILE_COLOURS_MAX colours (256-colour mode; rare colours go to their
// nearest kept one) and the round's palette; at 16 colours the tile stays as it is.
void prepare_round_palette(const BackgroundTile& tile, int colours, BackgroundTile* out, Palette* palette);
// The 640 x 446 stereogram of the canvas, palette indices.
void render_canvas(const uint8_t* canvas, const BackgroundTile& tile, int colours, uint8_t* out);
// The canvas as a depth picture: nearer brighter, in the ramp (256) or the grey palette (16).
void render_depth_picture(const uint8_t* canvas, int colours, uint8_t* out);
// The grey palette the 16-colour depth picture is shown in.
void grey_palette(Palette* palette);

// Makes palette the shared one with exact interface greys and pointer images; not uploaded.
void use_round_palette(const Palette& palette);
// Rows 0 .. rows-1 of a 640-wide picture onto the Screen, in replace mode.
void put_picture_rows(const uint8_t* pixels, int rows);
// An object's 64 x 64 menu icon at (x, y): the ramp at 256 colours; at 16 colours the grey
// palette's own values, or the four interface greys over a pattern's palette.
void draw_object_icon(const CyoEditor& editor, int32_t id, int x, int y, int grey_shown);
