// The stereogram gallery: list picker, viewer, second pictures and printing.
#pragma once

// Returns to the main menu when the user presses exit; the pointer is left hidden.
void run_gallery();

// Clears the picture area and shows the stereogram, or its second picture when second_on and
// one exists. Stores in *second_exists whether the second picture file is there; returns the
// loader's result (1 shown, 0 the area stays black).
int show_gallery_picture(const char* stem, int second_on, int* second_exists);
