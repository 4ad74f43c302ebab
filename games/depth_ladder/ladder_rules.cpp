// Depth Ladder's rules: plateaus at different depths, clicked from the nearest to the farthest.
#include "games/depth_ladder/ladder_rules.h"

#include <algorithm>
#include <cstdlib>

#include "games/common/stereo_picture.h"

namespace {

// More plateaus, closer depths, smaller plateaus and busier patterns as the levels go by.
const LadderLevel kLevels[LADDER_LEVELS] = {
    {3, 16, 56, 0, 340, "Level 1: three plateaus, far apart in depth."},
    {3, 12, 52, 0, 500, "Level 2: the depths come closer."},
    {4, 12, 48, 0, 670, "Level 3: four plateaus."},
    {4, 8, 46, 250, 750, "Level 4: closer depths again."},
    {5, 8, 44, 330, 1000, "Level 5: five plateaus, busier patterns."},
    {5, 8, 40, 330, 1000, "Level 6: smaller plateaus."},
    {6, 8, 38, 500, 1000, "Level 7: six plateaus."},
    {6, 8, 34, 670, 1000, "Level 8: the last, and the hardest."},
};

enum { DEPTH_LOW = 8, DEPTH_HIGH = 60, GAP = 14, SLACK = 10 };

// count different depths, pairwise at least step apart; 0 when the dice did not allow it.
int choose_depths(GameRandom* r, int count, int step, int* depths) {
    // Depths 8, 12 .. 60 make 14 candidates, which fit the 16 places; a wider range or finer
    // spacing needs a larger array.
    int candidates[16], n = 0;
    for (int d = DEPTH_LOW; d <= DEPTH_HIGH; d += 4) candidates[n++] = d;
    // A shuffle from the end down, so the greedy pass below meets the depths in random order.
    for (int i = n - 1; i > 0; --i) std::swap(candidates[i], candidates[game_random_below(r, i + 1)]);
    int got = 0;
    // Takes a candidate when it is far enough from those already taken, and doesn't go back on a
    // choice. With step 16, taking 20 and 48 first rules out the other twelve, so a count of 3
    // fails and the caller draws again.
    for (int i = 0; i < n && got < count; ++i) {
        bool apart = true;
        for (int k = 0; k < got; ++k) apart &= std::abs(depths[k] - candidates[i]) >= step;
        if (apart) depths[got++] = candidates[i];
    }
    return got == count;
}

}  // namespace

const LadderLevel& ladder_level(int level) {
    // Levels outside the table are pulled to its nearest end, so the index stays within it.
    return kLevels[level < 0 ? 0 : level >= LADDER_LEVELS ? LADDER_LEVELS - 1 : level];
}

// Draws depths first, then places, then a background. A result of 0 means no background, 50 failed
// draws of depths or 400 failed attempts at placing; the round may then be partly filled and must
// not be used.
int make_ladder_round(GameRandom* r, int background_count, int level, int visible_rows, LadderRound* round) {
    const LadderLevel& l = ladder_level(level);
    if (background_count < 1) return 0;
    int depths[LADDER_MAX_PLATEAUS];
    int tries = 0;
    while (!choose_depths(r, l.plateaus, l.step, depths))
        if (++tries == 50) return 0;
    // Nearest first.
    for (int i = 1; i < l.plateaus; ++i)
        for (int k = i; k > 0 && depths[k] > depths[k - 1]; --k) std::swap(depths[k], depths[k - 1]);

    // Places apart from one another; a crowded try starts again with slightly smaller plateaus.
    int radius = l.radius;
    for (int attempt = 0;; ++attempt) {
        // After 39 attempts, and then every 40, the radius shrinks by 4 down to 20 at the least:
        // 56 becomes 52, then 48.
        if (attempt % 40 == 39) radius = std::max(20, radius - 4);
        if (attempt == 400) return 0;
        // Keeps whole discs inside with 4 pixels to spare. Radius 56 in 342 rows allows centres
        // from x 60 to 460 and y 60 to 282.
        const int low_x = radius + 4, high_x = CANVAS_WIDTH - radius - 4;
        const int low_y = radius + 4, high_y = visible_rows - radius - 4;
        // continue still counts the attempt, so an area that is too small ends in failure and not
        // in an endless loop.
        if (high_x < low_x || high_y < low_y) continue;
        int placed = 0;
        for (int tries_here = 0; placed < l.plateaus && tries_here < 200; ++tries_here) {
            // Depths are already sorted, so taking depths[placed] fills the round nearest first,
            // the order ladder_click relies on.
            Plateau p{low_x + game_random_below(r, high_x - low_x + 1), low_y + game_random_below(r, high_y - low_y + 1),
                      radius, depths[placed]};
            bool apart = true;
            for (int k = 0; k < placed && apart; ++k) {
                const Plateau& q = round->plateaus[k];
                // Squares are compared to avoid a root. Two plateaus of radius 56 need centres at
                // least 126 apart.
                const int dx = p.x - q.x, dy = p.y - q.y, d = p.radius + q.radius + GAP;
                apart = dx * dx + dy * dy >= d * d;
            }
            if (apart) round->plateaus[placed++] = p;
        }
        if (placed == l.plateaus) break;
    }
    round->count = l.plateaus;
    // The start rounds down and the end up, so a small collection still offers something: 3
    // backgrounds at 670..1000 give from 2, to 3, which is background 2.
    int from = background_count * l.calm_from / 1000, to = (background_count * l.calm_to + 999) / 1000;
    if (to > background_count) to = background_count;
    if (from >= to) from = to - 1;
    round->background = from + game_random_below(r, to - from);
    return 1;
}

int plateau_at(const LadderRound& round, int x, int y) {
    for (int i = 0; i < round.count; ++i) {
        const Plateau& p = round.plateaus[i];
        // The slack is 10 beyond the rim; where two such zones meet, the lower index, the nearer
        // plateau, wins.
        const int dx = x - p.x, dy = y - p.y, d = p.radius + SLACK;
        if (dx * dx + dy * dy <= d * d) return i;
    }
    return -1;
}

int ladder_click(LadderGame* g, const LadderRound& round, int plateau, int* points) {
    *points = 0;
    // Once the game is over a click changes nothing and wins nothing.
    if (g->over) return LADDER_WRONG;
    int result;
    if (plateau == g->next) {
        *points = 50 + 10 * g->level;
        g->score += *points;
        // On the first level three right clicks bring 50 each and the last adds 75, so it reports
        // 125 and the round is worth 225.
        if (++g->next < round.count) return LADDER_RIGHT;
        // A bonus for the whole ladder climbed.
        *points += 25 * round.count;
        g->score += 25 * round.count;
        result = LADDER_ROUND_DONE;
    } else {
        result = LADDER_WRONG;
        if (--g->lives <= 0) {
            g->lives = 0;
            g->over = 1;
            return result;
        }
    }
    // Reached by a finished ladder and by a mistake that leaves lives, so a lost round also counts
    // towards the level.
    g->next = 0;
    if (++g->round == LADDER_ROUNDS) {
        g->round = 0;
        if (++g->level == LADDER_LEVELS) {
            // Back to the last level, so that the level stays a valid one to show.
            g->level = LADDER_LEVELS - 1;
            g->over = 2;
        }
    }
    return result;
}
