// The main menu: its picture, its eight regions, the music strip and the exit question.
#pragma once
#include "core/shell_calls.h"

void main_menu();  // returns when the user leaves
int exit_dialog();  // 1 leave, 0 stay
