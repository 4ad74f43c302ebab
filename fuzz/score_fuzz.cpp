// Fuzzing the games' score file reader: a table it accepts is sound, and reads back the same
// after it is written out.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "games/common/score_table.h"

// Parses the input and aborts if the table breaks a rule: a refused file leaves no entries, while
// names, scores and levels stay in range and scores never rise down the list. The table is then
// written out, parsed again and compared, and one more score must not push it past its capacity.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScoreTable t;
    const int read = parse_score_table(reinterpret_cast<const char*>(data), size, &t);
    if (read != 0 && read != 1) std::abort();
    if (!read && t.count != 0) std::abort();
    if (t.count < 0 || t.count > SCORE_ENTRIES) std::abort();
    for (int i = 0; i < t.count; ++i) {
        const ScoreEntry& e = t.entries[i];
        const size_t n = strnlen(e.name, sizeof e.name);
        if (n == 0 || n > SCORE_NAME_MAX || e.score < 1 || e.score > SCORE_MAX || e.level < 1 ||
            e.level > SCORE_LEVEL_MAX)
            std::abort();
        if (i > 0 && e.score > t.entries[i - 1].score) std::abort();
    }
    char text[SCORE_FILE_MAX];
    const size_t n = format_score_table(t, text, sizeof text);
    if (n == 0) std::abort();
    ScoreTable again;
    // The comparison covers the whole array, so unused entries and the bytes after a name must
    // match too.
    if (parse_score_table(text, n, &again) != 1 || again.count != t.count ||
        std::memcmp(again.entries, t.entries, sizeof t.entries) != 0)
        std::abort();
    insert_score(&t, "FUZZ", size ? data[0] * 1000 : 1, 1);
    if (t.count > SCORE_ENTRIES) std::abort();
    return 0;
}
