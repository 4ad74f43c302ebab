// Shape Seeker's rules: the levels, the choice of shapes and background, the scoring.
#include "games/shape_seeker/seeker_rules.h"

#include <cstring>

#include "editor/cyo_editor.h"
#include "games/common/game_library.h"

namespace {

// Big shapes on calm patterns first; then smaller shapes, letters, look-alikes, busier
// patterns and less time.
const SeekerLevel kLevels[SEEKER_LEVELS] = {
    {KIND_LARGE, 0, 0, 0, 340, "Level 1: large shapes, all the time you like."},
    {KIND_LARGE, 0, 30, 0, 500, "Level 2: now against the clock."},
    {KIND_MEDIUM, 0, 25, 0, 670, "Level 3: smaller shapes."},
    {KIND_MODERN, 0, 25, 250, 750, "Level 4: letters and figures."},
    {KIND_MEDIUM, 0, 20, 330, 1000, "Level 5: busier patterns."},
    {KIND_TYPOGRAPH, 1, 20, 330, 1000, "Level 6: letters that look alike."},
    {KIND_SMALL, 0, 15, 500, 1000, "Level 7: the smallest shapes."},
    {KIND_PAINTED, 1, 12, 670, 1000, "Level 8: the last, and the hardest."},
};

// The letter packs hold these characters in this order; letters of a group look alike.
const char kPackCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Each of the 36 characters stands in exactly one group. The largest group has six, so look_alikes
// returns at most five ids; "369" gives at most two.
const char* const kLookAlike[] = {"OQDC0G", "EFPBR8", "IJLT17", "S5Z2", "MNWVUY", "AHKX4", "369"};

// A pack to draw from: the level's own when it has enough objects, else the first that has.
int pack_with_choices(const CyoEditor& e, int wanted, int32_t* ids, int* count) {
    // The wanted pack comes first and may turn up again later in the list, which only repeats a
    // failed count. When no pack has enough objects, ids and count hold what the last try left and
    // must not be used.
    const int order[CYO_PACKS + 1] = {wanted, KIND_LARGE, KIND_MEDIUM, KIND_SMALL, KIND_MODERN, KIND_TYPOGRAPH, KIND_PAINTED};
    for (int pack : order) {
        *count = usable_objects(e, pack, ids, CYO_PACK_OBJECTS);
        if (*count >= SEEKER_CHOICES) return pack;
    }
    return -1;
}

bool taken(const int32_t* ids, int n, int32_t id) {
    for (int i = 0; i < n; ++i)
        if (ids[i] == id) return true;
    return false;
}

// Objects of the same look-alike group as the letter id, when the pack holds the characters.
int look_alikes(const CyoEditor& e, int32_t id, int32_t* out) {
    // An object id is pack * 256 + index. The count test lets through only packs with exactly 36
    // objects, so that an index stands for the character at the same place in kPackCharacters; for
    // other packs the result is 0 and the caller fills up at random.
    const int pack = id / 256, index = id % 256;
    if (pack < KIND_PAINTED || e.pack_counts[pack] != int(sizeof kPackCharacters - 1)) return 0;
    const char c = kPackCharacters[index];
    int n = 0;
    for (const char* group : kLookAlike) {
        if (!strchr(group, c)) continue;
        for (const char* g = group; *g; ++g) {
            const int32_t other = pack * 256 + int(strchr(kPackCharacters, *g) - kPackCharacters);
            if (*g != c && object_usable(e, other)) out[n++] = other;
        }
    }
    return n;
}

}  // namespace

// A level outside the table is clamped to the first or last entry, so the reference is valid for
// any int.
const SeekerLevel& seeker_level(int level) {
    return kLevels[level < 0 ? 0 : level >= SEEKER_LEVELS ? SEEKER_LEVELS - 1 : level];
}

// Draws the hidden object first, then three different companions, its place among them, a
// background and a position. q is written only once a pack and a background are known to exist, so
// a return of 0 leaves it untouched.
int make_seeker_question(GameRandom* r, const CyoEditor& e, int background_count, int level, int visible_rows,
                         SeekerQuestion* q) {
    const SeekerLevel& l = seeker_level(level);
    int32_t ids[CYO_PACK_OBJECTS];
    int count = 0;
    if (background_count < 1 || pack_with_choices(e, l.pack, ids, &count) < 0) return 0;

    int32_t chosen[SEEKER_CHOICES];
    chosen[0] = ids[game_random_below(r, count)];
    int n = 1;
    if (l.look_alike) {
        int32_t similar[16];
        int m = look_alikes(e, chosen[0], similar);
        // Drawing without replacement: the last candidate moves into the slot just used and m
        // shrinks, so no look-alike is picked twice.
        while (n < SEEKER_CHOICES && m > 0) {
            const int k = game_random_below(r, m);
            chosen[n++] = similar[k];
            similar[k] = similar[--m];
        }
    }
    // Fills the places still open, all three when there are no look-alikes. The loop can end only
    // if ids holds at least SEEKER_CHOICES different objects, which is why smaller packs are
    // refused above.
    while (n < SEEKER_CHOICES) {
        const int32_t id = ids[game_random_below(r, count)];
        if (!taken(chosen, n, id)) chosen[n++] = id;
    }
    // The hidden one goes to a random place among the choices.
    q->answer = game_random_below(r, SEEKER_CHOICES);
    // With answer 2 the choices become chosen[1], chosen[2], chosen[0], chosen[3].
    for (int i = 0, k = 1; i < SEEKER_CHOICES; ++i) q->choices[i] = i == q->answer ? chosen[0] : chosen[k++];

    // The start rounds down and the end, which is exclusive, rounds up: 10 backgrounds at 250..750
    // give from 2 and to 8, so positions 2 to 7. A single background still gives the range 0..1.
    int from = background_count * l.calm_from / 1000, to = (background_count * l.calm_to + 999) / 1000;
    if (to > background_count) to = background_count;
    if (from >= to) from = to - 1;
    q->background = from + game_random_below(r, to - from);

    int w, h;
    object_size(e, chosen[0] / 256, chosen[0] % 256, &w, &h);
    const int margin = 8;
    // The room is what remains after the object and a margin on both sides. With 200 rows and a
    // height of 100 it is 84, so y runs from 8 to 92. An object too big for the area sits at the
    // margin.
    const int room_x = WORK_AREA_WIDTH - w - 2 * margin, room_y = visible_rows - h - 2 * margin;
    q->x = margin + (room_x > 0 ? game_random_below(r, room_x + 1) : 0);
    q->y = margin + (room_y > 0 ? game_random_below(r, room_y + 1) : 0);
    return 1;
}

// The time bonus is at most 100: level 2 with half the time left gives 200 + 50 = 250. A negative
// share means no limit and earns the base alone.
int seeker_points(int level, int thousandths_left) {
    const int base = 100 + 50 * level;
    return thousandths_left < 0 ? base : base + thousandths_left / 10;
}

// A wrong answer costs a life and still moves on, except that losing the last life ends the game
// with question and level as they were. Once over is set, further answers change nothing.
int seeker_answer(SeekerGame* g, int right, int thousandths_left) {
    if (g->over) return 0;
    int points = 0;
    if (right) {
        points = seeker_points(g->level, thousandths_left);
        g->score += points;
    } else if (--g->lives <= 0) {
        g->lives = 0;
        g->over = 1;
        return 0;
    }
    if (++g->question == SEEKER_QUESTIONS) {
        g->question = 0;
        if (++g->level == SEEKER_LEVELS) {
            // Level steps back to the last valid index, so it can still be looked up after the
            // game is won.
            g->level = SEEKER_LEVELS - 1;
            g->over = 2;
        }
    }
    return points;
}
