// vantapolis-game1, Shape Seeker: which shape hides in the stereogram?
#include "games/common/game_screens.h"
#include "games/common/game_session.h"
#include "games/shape_seeker/seeker_play.h"
#include "platform/host.h"

// Reads the options, starts the host, registers the game and hands over to its play function, in
// that order; stopping at the options returns 0 or 1, a failed start 1.
int main(int argc, char** argv) {
    HostOptions options;
    const int go = host_parse_options(&argc, argv, &options, "vantapolis-game1");
    if (go <= 0) return go == 0 ? 0 : 1;
    if (!host_start(options)) return 1;
    static const GameInfo kInfo = {"Shape Seeker", "game1", "game1.scr"};
    start_game(kInfo, argc, argv);
    run_game(play_shape_seeker);
}
