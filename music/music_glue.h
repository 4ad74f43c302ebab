// The background song of the main menu's music strip, and the sound set-up steps.
#pragma once
#include <cstddef>

int sound_set_up();     // 1; the music library drives the card itself
int sound_shut_down();  // 1
// 1 ready (and playing unless load_only), 0 failure with the text in failure.
int begin_music(const char* file_name, char* failure, size_t failure_size, int load_only);
void end_music();
