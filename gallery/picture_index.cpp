// The stereogram and animation index files: quoted title, stem and kind on each line.
#include "gallery/picture_index.h"

#include <cstring>

#include "platform/dos.h"
#include "core/settings.h"

PictureIndex g_stereogram_index;
PictureIndex g_animation_index;

namespace {

enum { INDEX_LINE_SIZE = 128 };  // lines are at most 127 characters

// Copies the text between two quotes, cut at the field's size.
void copy_field(const char* from, const char* to, char* out, size_t size) {
    size_t n = size_t(to - from);
    if (n > size - 1) n = size - 1;
    memcpy(out, from, n);
    out[n] = '\0';
}

}  // namespace

int parse_index_line(const char* line, int with_kind, char* title, char* stem, int* kind) {
    const char* quote[6];
    int quotes = 0;
    for (const char* p = line; *p && quotes < 6; ++p)
        if (*p == '"') quote[quotes++] = p;
    if (quotes < 2) return 0;
    const size_t title_length = size_t(quote[1] - quote[0] - 1);
    if (title_length == 7 && strncmp(quote[0] + 1, "<<END>>", 7) == 0) return -1;
    // A line whose fields are not all closed is not an entry: its stem or kind is unknown.
    if (quotes < 4) return 0;
    if (with_kind && quotes == 5) return 0;
    copy_field(quote[0] + 1, quote[1], title, PICTURE_TITLE_SIZE);
    copy_field(quote[2] + 1, quote[3], stem, PICTURE_STEM_SIZE);
    *kind = KIND_PLAIN;
    if (with_kind && quotes == 6) {
        const char* word = quote[4] + 1;
        const size_t length = size_t(quote[5] - word);
        if (length == 7 && strncmp(word, "floater", 7) == 0) *kind = KIND_FLOATER;
        else if (length == 6 && strncmp(word, "border", 6) == 0) *kind = KIND_BORDER;
    }
    return 1;
}

void read_picture_index(const char* path, int with_kind, PictureIndex* list) {
    list->count = 0;
    DosFile* f = dos_open(path, "r");
    if (!f) return;
    char line[INDEX_LINE_SIZE];
    while (list->count < PICTURE_INDEX_MAX) {
        read_text_line(line, sizeof line, f);
        // The reader skips blank lines, so an empty line is the end of the file.
        if (!line[0]) break;
        const int i = list->count;
        const int got = parse_index_line(line, with_kind, list->title[i], list->stem[i], &list->kind[i]);
        if (got < 0) break;
        if (got > 0) list->count++;
    }
    dos_close(f);
}

int load_index_files() {
    read_picture_index("ograms\\gramindx.txt", 1, &g_stereogram_index);
    read_picture_index("anims\\animindx.txt", 0, &g_animation_index);
    return 1;
}
