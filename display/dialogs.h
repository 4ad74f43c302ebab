// Modal dialogs: list picker, file name, overwrite question, text fields.
#pragma once

int pick_from_list(const char (*titles)[32], int count, const char* heading, int top, int cancel_allowed);
int ask_file_name(int x, int y, char* path, const char* extension, int keep_background, int ask_before_overwrite);
int ask_overwrite(int x, int y, const char* path);
int edit_text_field(char* buffer, int length, int x, int y, int text_colour, int background_colour,
                    const char* allowed);

// The options screen's fields: keep and edit the current text, "%s_" while editing.
int edit_windows_path_field(char* buffer, int x, int y);  // at most 30 characters
int edit_wallpaper_name_field(char* buffer, int x, int y);  // at most 8 characters
