// The editor screen: work area, side panel with the kind options, button bar, editor palette.
#pragma once

struct CyoEditor;

enum { EDITOR_BUTTON_Y = 452, EDITOR_BUTTON_HEIGHT = 22 };

struct EditorButton {
    const char* label;
    int x, width;
    int x2;  // right edge of the hot region
};
enum { BUTTON_EXIT, BUTTON_NEW, BUTTON_DELETE, BUTTON_SAVE, BUTTON_LOAD, BUTTON_STEREOGRAM, EDITOR_BUTTONS };
extern const EditorButton kEditorButtons[EDITOR_BUTTONS];

// Kind option k sits at (529, kKindOptionY[k]), 102 x 32; its hot region reaches x 639.
extern const int kKindOptionY[6];

void set_editor_palette();      // greys in 0..63 (16 colours: 0..15), black above
void restore_editor_palette();  // the same, keeping the thumbnails' colours
void draw_button_bar();
void draw_side_panel();
void draw_kind_options(int current_kind);
void draw_kind_option(int kind, int pressed, int current_kind);
void draw_editor_button(int button, int pressed);
// The preview box of the side panel: the object's icon, or black for kind -1.
void show_preview(const CyoEditor& editor, int kind, int index);
