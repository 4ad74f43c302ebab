// The game menu: two outside games handed over to by exit status, and the jigsaw.
#pragma once

enum { FIRST_GAME_STATUS = 101, SECOND_GAME_STATUS = 102 };

// Returns to the main menu, or ends the process for an outside game.
void run_game_menu();
// The starting level 0, 4 or 8, or -1 for back.
int jigsaw_menu();
