// The installation: checks, folders, the manifest's entries, and the settings file at the end.
#pragma once

// 1 when the title is installed; 0 to go back to the options screen.
int run_installation();

// The installation panel.
void show_install_message(const char* text);
void show_file_progress(int percent);
void show_total_progress(int percent);
void clear_file_progress();
void install_failure();
