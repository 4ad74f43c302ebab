// The drive switch around the editor's file commands.
#pragma once

// Makes the path's drive current (first character upper-cased); returns the drive that was current.
int switch_to_path_drive(const char* path);
// Back to that drive and to the program's working folder.
void restore_drive_and_folder(int drive);
