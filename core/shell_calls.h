// The two calls that screens make up into the shell, which defines them: the wallpaper maker
// shows the main menu again behind the options, and the game menu hands over to an outside game.
// Declared here so that no screen includes the shell.
#pragma once

void draw_main_menu();
// Orderly shutdown, then the process ends with status; the game menu hands over with 101 and 102.
[[noreturn]] void quit_with_status(int status);
