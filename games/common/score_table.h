// A game's ten best scores with names, and the small text file that keeps them.
#pragma once
#include <cstddef>

enum { SCORE_ENTRIES = 10, SCORE_NAME_MAX = 12, SCORE_FILE_MAX = 1024, SCORE_MAX = 99999999, SCORE_LEVEL_MAX = 99 };

struct ScoreEntry {
    char name[SCORE_NAME_MAX + 1];
    int score;
    int level;
};

// Best first; equal scores keep the order they were made in.
struct ScoreTable {
    int count = 0;
    ScoreEntry entries[SCORE_ENTRIES] = {};
};

// The characters a name may hold, as the name field offers them.
extern const char kScoreNameCharacters[];

// The file's bytes: 1 and the table, or 0 (table emptied) when they are not a whole, sound table.
int parse_score_table(const char* data, size_t size, ScoreTable* table);
// The file's text (LF line ends); its length, or 0 when out is too small.
size_t format_score_table(const ScoreTable& table, char* out, size_t size);

// Where a score would go (0..9), or -1 when it does not make the table (0 never does).
int score_rank(const ScoreTable& table, int score);
// Puts the entry in; its rank, or -1 when it does not make the table.
int insert_score(ScoreTable* table, const char* name, int score, int level);

// A missing, unreadable or damaged file gives an empty table: 1 read, 0 fresh table.
int load_score_table(const char* path, ScoreTable* table);
// Through the safe save: the old table stays whole unless the new one is on the disk; 1 ok.
int save_score_table(const char* path, const ScoreTable& table);
