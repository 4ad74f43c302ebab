// The object picker: a pack's icons in a scrollable 4 x 6 grid, and placing copies of the pick.
#pragma once

struct CyoEditor;

enum { PLACE_ENDED_BY_ESC = 1, PLACE_CLICK_PENDING = 2 };

// The chosen object's index in the pack, or -1 when cancelled. scroll: the pack index of the
// top-left cell, a multiple of 6, kept by the caller.
int pick_object(CyoEditor* editor, int kind, int* scroll);
// Places copies until Esc (1), or a right click or a click outside the work area (2), which
// the caller still has to handle.
int place_objects(CyoEditor* editor, int kind, int index);

void draw_object_grid(const CyoEditor& editor, int kind, int scroll);
void draw_scroll_bar(const CyoEditor& editor, int kind, int scroll);
void draw_scroll_up(const CyoEditor& editor, int kind, int scroll, int pressed, int with_arrow);
void draw_scroll_down(const CyoEditor& editor, int kind, int scroll, int pressed, int with_arrow);
