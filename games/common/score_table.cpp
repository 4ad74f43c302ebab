// A game's ten best scores with names, and the small text file that keeps them.
#include "games/common/score_table.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos.h"

// Keeps the best scores in falling order and moves them to and from a strict text file with a
// header and one line of score, level and name per entry. Loading is all or nothing: a single bad
// line leaves the table empty. insert_score places a new result by score_rank and limits score and
// level to the range the reader accepts, so that its own entries do not spoil the file.
const char kScoreNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";

namespace {

const char kHeader[] = "VANTAPOLIS SCORES 1";

// One line of the data from *at, without its end (LF or CR LF); 0 at the end of the data.
int next_line(const char* data, size_t size, size_t* at, const char** line, size_t* length) {
    if (*at >= size) return 0;
    const char* start = data + *at;
    const void* lf = memchr(start, '\n', size - *at);
    // A last line without LF still counts, up to the end of the data.
    size_t n = lf ? size_t(static_cast<const char*>(lf) - start) : size - *at;
    *at += lf ? n + 1 : n;
    if (n > 0 && start[n - 1] == '\r') --n;
    *line = start;
    *length = n;
    return 1;
}

// A decimal number of at most nine digits, then one space; 1 ok.
int read_number(const char* line, size_t length, size_t* at, int* value) {
    long v = 0;
    size_t digits = 0;
    while (*at < length && line[*at] >= '0' && line[*at] <= '9' && digits < 10) {
        v = v * 10 + (line[*at] - '0');
        ++*at;
        ++digits;
    }
    // From "1200 3 ANN" the first call takes 1200 and leaves at on the 3, ready for the second.
    if (digits == 0 || digits > 9 || *at >= length || line[*at] != ' ') return 0;
    ++*at;
    *value = int(v);
    return 1;
}

int read_entry(const char* line, size_t length, ScoreEntry* e) {
    size_t at = 0;
    if (!read_number(line, length, &at, &e->score) || !read_number(line, length, &at, &e->level)) return 0;
    if (e->score < 1 || e->score > SCORE_MAX || e->level < 1 || e->level > SCORE_LEVEL_MAX) return 0;
    const size_t n = length - at;
    // The name is the rest of the line, so it may hold spaces, but a second space after the level
    // is refused.
    if (n < 1 || n > SCORE_NAME_MAX || line[at] == ' ') return 0;
    // strchr also finds the terminating zero of the set, so a zero byte needs its own test.
    for (size_t i = 0; i < n; ++i)
        if (!line[at + i] || !strchr(kScoreNameCharacters, line[at + i])) return 0;
    memcpy(e->name, line + at, n);
    e->name[n] = '\0';
    return 1;
}

void copy_name(char* out, const char* name) {
    size_t n = 0;
    while (name[n] && n < SCORE_NAME_MAX) {
        out[n] = name[n];
        ++n;
    }
    out[n] = '\0';
}

}  // namespace

int parse_score_table(const char* data, size_t size, ScoreTable* table) {
    *table = ScoreTable();
    if (!data || size > SCORE_FILE_MAX) return 0;
    size_t at = 0, length = 0;
    const char* line = nullptr;
    if (!next_line(data, size, &at, &line, &length) || length != sizeof kHeader - 1 ||
        memcmp(line, kHeader, length) != 0)
        return 0;
    // Entries are gathered here, so a fault further down leaves the caller's table empty rather
    // than half filled.
    ScoreTable read;
    bool ended = false;
    while (next_line(data, size, &at, &line, &length)) {
        // Only empty lines may follow the entries.
        if (length == 0) {
            ended = true;
            continue;
        }
        if (ended || read.count == SCORE_ENTRIES) return 0;
        ScoreEntry& e = read.entries[read.count];
        if (!read_entry(line, length, &e)) return 0;
        // Equal scores may follow each other, but a rise is refused because score_rank relies on
        // the falling order.
        if (read.count > 0 && e.score > read.entries[read.count - 1].score) return 0;
        ++read.count;
    }
    *table = read;
    return 1;
}

size_t format_score_table(const ScoreTable& table, char* out, size_t size) {
    int n = snprintf(out, size, "%s\n", kHeader);
    // snprintf returns the length it wanted to write, so a value of size or more means the text
    // was cut.
    if (n < 0 || size_t(n) >= size) return 0;
    size_t used = size_t(n);
    for (int i = 0; i < table.count && i < SCORE_ENTRIES; ++i) {
        const ScoreEntry& e = table.entries[i];
        n = snprintf(out + used, size - used, "%d %d %s\n", e.score, e.level, e.name);
        if (n < 0 || size_t(n) >= size - used) return 0;
        used += size_t(n);
    }
    return used;
}

int score_rank(const ScoreTable& table, int score) {
    if (score <= 0) return -1;
    int rank = 0;
    while (rank < table.count && table.entries[rank].score >= score) ++rank;
    // An equal older score stays ahead: with 90, 50 and 50 in the table, a new 50 gets rank 3.
    // Behind a full table there is no rank.
    return rank < SCORE_ENTRIES ? rank : -1;
}

int insert_score(ScoreTable* table, const char* name, int score, int level) {
    const int rank = score_rank(*table, score);
    if (rank < 0) return -1;
    // In a full table the shift starts at the last slot and its entry drops out. Working downwards
    // copies each entry before it is overwritten.
    const int last = table->count < SCORE_ENTRIES ? table->count : SCORE_ENTRIES - 1;
    for (int i = last; i > rank; --i) table->entries[i] = table->entries[i - 1];
    ScoreEntry& e = table->entries[rank];
    copy_name(e.name, name);
    e.score = score > SCORE_MAX ? SCORE_MAX : score;
    e.level = level < 1 ? 1 : level > SCORE_LEVEL_MAX ? SCORE_LEVEL_MAX : level;
    if (table->count < SCORE_ENTRIES) ++table->count;
    return rank;
}

int load_score_table(const char* path, ScoreTable* table) {
    *table = ScoreTable();
    // One byte more than a table may hold tells a long file from a full one.
    std::vector<unsigned char> data;
    if (!dos_read_file(path, SCORE_FILE_MAX + 1, &data)) return 0;
    return parse_score_table(reinterpret_cast<const char*>(data.data()), data.size(), table);
}

int save_score_table(const char* path, const ScoreTable& table) {
    char text[SCORE_FILE_MAX];
    const size_t n = format_score_table(table, text, sizeof text);
    // An empty table still writes its header, so 0 bytes can only mean that the text did not fit.
    return n > 0 && dos_save_bytes(path, text, n, "wb");
}
