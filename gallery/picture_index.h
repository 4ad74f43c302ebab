// The stereogram and animation index files, read once at start-up and read-only afterwards.
#pragma once

enum {
    PICTURE_INDEX_MAX = 64,
    PICTURE_TITLE_SIZE = 32,  // at most 31 characters
    PICTURE_STEM_SIZE = 10,   // at most 9 characters
};

enum { KIND_PLAIN = 0, KIND_FLOATER = 1, KIND_BORDER = 2 };

struct PictureIndex {
    int count;
    char title[PICTURE_INDEX_MAX][PICTURE_TITLE_SIZE];
    char stem[PICTURE_INDEX_MAX][PICTURE_STEM_SIZE];
    int kind[PICTURE_INDEX_MAX];  // stereograms only
};

extern PictureIndex g_stereogram_index;  // "ograms\gramindx.txt"
extern PictureIndex g_animation_index;   // "anims\animindx.txt"

// Reads both index files; a file that cannot be opened gives an empty list. Always 1.
int load_index_files();

// One index file into list; with_kind reads the stereogram index's third field.
void read_picture_index(const char* path, int with_kind, PictureIndex* list);

// One line of an index file. 1 entry filled, 0 the line is not an entry, -1 the end marker.
int parse_index_line(const char* line, int with_kind, char* title, char* stem, int* kind);
