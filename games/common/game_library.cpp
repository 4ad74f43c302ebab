// The editor's library as the games use it: objects and backgrounds, calm backgrounds first.
#include "games/common/game_library.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// Gives the games their backgrounds and objects, with the backgrounds ranked by how restless they
// look. adopt_game_library decodes the tiles and sorts their numbers by tile_busyness, which
// averages the brightness steps to the right and lower neighbours, wrapping at the edges because
// tiles repeat. The library holds the editor from the start of adoption, even when that fails, so
// close_game_library has to follow either way.
int tile_busyness(const BackgroundTile& tile) {
    auto light = [&](int y, int x) {
        const int* c = tile.palette.rgb[tile.pixels[y][x]];
        return 3 * c[0] + 6 * c[1] + c[2];
    };
    long sum = 0;
    for (int y = 0; y < TILE_HEIGHT; ++y)
        for (int x = 0; x < TILE_WIDTH; ++x) {
            sum += std::abs(light(y, x) - light(y, (x + 1) % TILE_WIDTH));
            sum += std::abs(light(y, x) - light((y + 1) % TILE_HEIGHT, x));
        }
    // The weights add up to 10, and each pixel contributes two steps.
    return int(sum / (10L * 2 * TILE_WIDTH * TILE_HEIGHT));
}

int adopt_game_library(GameLibrary* lib, CyoEditor* editor) {
    lib->editor = editor;
    lib->tiles = new (std::nothrow) BackgroundTile[CYO_BACKGROUNDS];
    if (!lib->tiles) return 0;
    int busy[CYO_BACKGROUNDS] = {};
    lib->background_count = 0;
    for (int b = 0; b < editor->background_count && b < CYO_BACKGROUNDS; ++b) {
        // The count moves on only after success, so an unreadable tile's slot is filled by the
        // next one.
        BackgroundTile& t = lib->tiles[lib->background_count];
        if (!editor->tiles[b] || !background_tile_from_bytes(editor->tiles[b], CYO_BUFFER_BYTES, editor->colours, &t))
            continue;
        busy[lib->background_count] = tile_busyness(t);
        lib->calm_order[lib->background_count] = lib->background_count;
        ++lib->background_count;
    }
    // Equally busy tiles keep their library order.
    std::stable_sort(lib->calm_order, lib->calm_order + lib->background_count,
                     [&](int a, int b) { return busy[a] < busy[b]; });
    return lib->background_count > 0;
}

int open_game_library(GameLibrary* lib, int colours) {
    CyoEditor* editor = create_cyo_editor(colours);
    if (!editor) return 0;
    if (!load_cyo_library(editor)) {
        destroy_cyo_editor(editor);
        return 0;
    }
    return adopt_game_library(lib, editor);
}

void close_game_library(GameLibrary* lib) {
    if (lib->editor) destroy_cyo_editor(lib->editor);
    delete[] lib->tiles;
    *lib = GameLibrary();
}

int usable_objects(const CyoEditor& editor, int pack, int32_t* ids, int room) {
    int n = 0;
    // Object 5 of pack 2 has the id 517.
    for (int k = 0; k < editor.pack_counts[pack] && k < CYO_PACK_OBJECTS && n < room; ++k)
        if (object_usable(editor, pack * 256 + k)) ids[n++] = pack * 256 + k;
    return n;
}
