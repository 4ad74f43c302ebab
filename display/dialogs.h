// Modal dialogs: list picker, file name, overwrite question, text fields.
#pragma once

enum { ASK_FILE_PATH_MAX = 160 };  // size of the path buffer ask_file_name fills

// Entries beyond the rows that fit are not offered.
int pick_from_list(const char (*titles)[32], int count, const char* heading, int top, int cancel_allowed);
// path: ASK_FILE_PATH_MAX bytes. 1 path ready, 0 cancelled, declined or empty, -1 no memory.
int ask_file_name(int x, int y, char* path, const char* extension, int keep_background, int ask_before_overwrite);
int ask_overwrite(int x, int y, const char* path);  // 1 go ahead, 0 No
// The text to draw for path in a field of field_chars characters: path itself when it fits,
// else its tail after "..." (written into path, which the caller gives as a copy).
const char* path_for_field(char* path, int field_chars);
// buffer: length bytes; 1 text entered, 0 Enter on an empty field, -1 Esc (buffer emptied).
int edit_text_field(char* buffer, int length, int x, int y, int text_colour, int background_colour,
                    const char* allowed);

// The options screen's fields: keep and edit the current text, "%s_" while editing, shadow
// text on light grey after Enter. x, y is the text position; the field starts 5 left and 4 up
// of it. 1 when the text is not empty.
int edit_windows_path_field(char* buffer, int x, int y);    // at most 30 characters; field 285 x 17
int edit_wallpaper_name_field(char* buffer, int x, int y);  // at most 8 characters, never none; field 95 x 17
