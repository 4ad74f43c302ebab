// The help viewer behind the main menu's help tile.
#pragma once

void run_help();
int help_menu();  // topic 1..count, or -1 for the main menu
void draw_help_page(int k);
void help_title(const char* text);
void help_message(const char* text);
