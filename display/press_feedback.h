// The feedback every clickable button gives: pressed until the release, then raised again.
#pragma once

// Draws the unlabelled button (x, y, width, height) pressed, waits for the release, pauses
// 100 ms, draws it raised and pauses a further after_tenths tenths of a second. The pointer is
// the caller's: most hide it first.
void show_button_press(int x, int y, int width, int height, int after_tenths = 1);
