// The installation media: the CD's program files on the title disc, and the six floppy images.
#pragma once
#include <string>

// Where the floppy images go (DIR/disc1 .. DIR/disc6); none are made without it.
void media_set_floppy_dir(const std::string& dir);
// Runs after the rest of the disc is made: the floppies are packed from the disc's files.
int make_media();
