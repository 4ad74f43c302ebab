// The animation player behind the main menu's animations tile, and its frame export.
#pragma once

void run_animation_player();
void load_and_prepare(int index);  // loads the index's animation and shows it in its colours
void export_frame_bmp();           // the save button: the frame on the Screen as a BMP file
