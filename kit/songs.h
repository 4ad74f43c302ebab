// The title's songs: "music\space1.sng" for the main menu, "games.sng" for the outside games.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> space_song(bool* ok);
std::vector<uint8_t> games_song(bool* ok);
int make_songs();  // 1 when both were written
