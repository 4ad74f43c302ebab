// The drive switch around the editor's file commands.
#pragma once

// Makes the path's drive current (first character upper-cased); returns the drive that was current.
int switch_to_path_drive(const char* path);
// Back to that drive and to the program's working folder.
void restore_drive_and_folder(int drive);

// Asks for a file to write with the overwrite question and checks that it can be created.
// 1: the path's drive is current and *drive is the one to go back to. 0: cancelled, or
// "Could not create file!" shown after the drive and folder went back.
int ask_file_to_write(int x, int y, const char* extension, char* path, int* drive);
// Back to the drive and folder, then the message in the MessageBar until a click.
void report_file_error(int drive, const char* message);
