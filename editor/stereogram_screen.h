// The screen side of the stereogram: background palette, tiling, rendering, saving the result.
#pragma once

struct CyoEditor;

void load_background_palette(const CyoEditor& editor, int background);
void tile_background(const CyoEditor& editor, int background);
void render_stereogram(const CyoEditor& editor, int background);  // Screen rows 0..445
void save_stereogram_bmp();  // the result screen's "Save"
