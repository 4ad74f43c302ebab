// The create-your-own editor as the main menu opens it.
#pragma once

struct CyoEditor;

void run_editor();  // returns when the user leaves the editor
void editor_loop(CyoEditor* editor);
void drag_selected_item(CyoEditor* editor);  // pointer hidden, left button down on the selection

// The "Stereogram" command: background picker, rendering, the result screen.
void make_stereogram(CyoEditor* editor);
int choose_background(const CyoEditor& editor);  // the index, or -2 when cancelled
