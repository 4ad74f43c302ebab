// What both games share around their play: start-up in the title's settings and colour mode,
// the title folder, the score file's place, the song, and the orderly end.
#pragma once
#include <cstdint>

struct GameInfo {
    const char* name;            // shown on the title screen and in messages
    const char* picture;         // "game1": game1.gif, or game1v.gif at 16 colours
    const char* score_file;      // "game1.scr", beside vantapol.cfg
};

struct GameSession {
    const GameInfo* info;
    int colours;                 // 16 or 256, from the settings' SVGA
    char score_path[120];        // drive, folder and name of the score file
    int fixed_seed;              // -seed N on the command line; -1 takes the time
};

extern GameSession g_game;

// After the host has started: settings, title folder, sound, pointer, display mode, song.
// Without memory for the pointer the start-up failure line is printed and the process ends.
void start_game(const GameInfo& info, int argc, const char* const* argv);
// The seed for one game: the -seed option, else the time of day in whole seconds.
uint32_t game_seed();
// Song off, drive and folder back, display and mouse restored; the process ends with status 0.
[[noreturn]] void end_game();
