// The editor's library as the games use it: objects and backgrounds, calm backgrounds first.
#pragma once
#include <cstdint>

#include "editor/cyo_editor.h"
#include "engine/background_tile.h"

struct GameLibrary {
    CyoEditor* editor = nullptr;
    int background_count = 0;               // backgrounds whose tiles could be read
    int calm_order[CYO_BACKGROUNDS] = {};   // tile numbers, least busy first
    BackgroundTile* tiles = nullptr;        // CYO_BACKGROUNDS of them
};

// Loads "cyo\" of the current folder (the editor's own loader, with its progress bar).
// 1 ok; 0 when there is no memory or no background at all.
int open_game_library(GameLibrary* library, int colours);
// The same over an editor record already filled (tests); the record is then owned.
int adopt_game_library(GameLibrary* library, CyoEditor* editor);
void close_game_library(GameLibrary* library);

// How busy a pattern looks: the mean brightness step between neighbouring pixels.
int tile_busyness(const BackgroundTile& tile);
// The usable objects of a pack, in pack order; their number.
int usable_objects(const CyoEditor& editor, int pack, int32_t* ids, int room);
