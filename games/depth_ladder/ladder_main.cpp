// vantapolis-game2, Depth Ladder: the hidden plateaus, from the nearest to the farthest.
#include "games/common/game_screens.h"
#include "games/common/game_session.h"
#include "games/depth_ladder/ladder_play.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    HostOptions options;
    const int go = host_parse_options(&argc, argv, &options, "vantapolis-game2");
    if (go <= 0) return go == 0 ? 0 : 1;
    if (!host_start(options)) return 1;
    static const GameInfo kInfo = {"Depth Ladder", "game2", "game2.scr"};
    start_game(kInfo, argc, argv);
    run_game(play_depth_ladder);
}
