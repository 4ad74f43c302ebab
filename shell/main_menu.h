// The main menu: its picture, its eight regions, the music strip and the exit question.
#pragma once

void main_menu();  // returns when the user leaves
void draw_main_menu();
int exit_dialog();  // 1 leave, 0 stay
