// The scene model over the editor's record.
#include "editor/scene.h"

#include <cstring>

#include "display/screen.h"
#include "editor/cyo_editor.h"
#include "pictures/gif_objects.h"
#include "platform/graphics.h"

namespace {

// Keeps the placed objects as a list in the editor's record and composes them into the depth map,
// which is then copied to the Screen with the selected item outlined. Changing the list does not
// touch the map: after a move or a deletion the map has to be cleared, built and shown again, in
// that order. Functions given an item index check it against the count first.
bool valid(const CyoEditor& e, int item) { return item >= 0 && item < e.count; }

// An id is kind * 256 + index, so 517 is object 5 of kind 2; an index of 256 or more would run
// into the kind.
void item_size(const CyoEditor& e, const SceneItem& it, int* w, int* h) {
    object_size(e, it.id / 256, it.id % 256, w, h);
}

// The right and bottom edges are exclusive: 40 wide at x = 10 covers 10 to 49. The caller has
// checked the index.
bool contains(const CyoEditor& e, int item, int x, int y) {
    const SceneItem& it = e.items[item];
    int w, h;
    item_size(e, it, &w, &h);
    return x >= it.x && y >= it.y && x < it.x + w && y < it.y + h;
}

}  // namespace

int add_scene_item(CyoEditor* e, int kind, int index, int x, int y) {
    if (e->count >= SCENE_CAPACITY) return 0;
    e->items[e->count++] = SceneItem{x, y, kind * 256 + index};
    return 1;
}

int delete_scene_item(CyoEditor* e, int item) {
    if (!valid(*e, item)) return 0;
    // Closes the gap and keeps the pasting order: deleting item 1 of 5 moves three items down. The
    // ranges overlap, hence memmove.
    std::memmove(&e->items[item], &e->items[item + 1], sizeof(SceneItem) * size_t(e->count - item - 1));
    e->count--;
    if (e->selected == item) e->selected = -1;
    return 1;
}

int scene_item_size(const CyoEditor& e, int item, int* width, int* height) {
    if (!valid(e, item)) return 0;
    item_size(e, e.items[item], width, height);
    return 1;
}

int scene_item_position(const CyoEditor& e, int item, int* x, int* y) {
    if (!valid(e, item)) return 0;
    *x = e.items[item].x;
    *y = e.items[item].y;
    return 1;
}

int move_scene_item(CyoEditor* e, int item, int x, int y) {
    if (!valid(*e, item)) return 0;
    e->items[item].x = x;
    e->items[item].y = y;
    return 1;
}

int selected_item(const CyoEditor& e) { return valid(e, e.selected) ? e.selected : -1; }

void clear_scene(CyoEditor* e) {
    e->count = 0;
    e->selected = -1;
    clear_depth_map(e);
}

// The first 6 bytes are the picture header that gfx_put_image reads in show_scene, so they must
// survive.
void clear_depth_map(CyoEditor* e) {
    if (e->depth_map && e->depth_map_bytes > 6) std::memset(e->depth_map + 6, 0, size_t(e->depth_map_bytes - 6));
}

void paste_scene_object(CyoEditor* e, int32_t id, int x, int y) {
    const uint8_t* gif;
    size_t size;
    if (!e->depth_map || !object_gif(*e, id, &gif, &size)) return;
    if (e->colours == 16)
        paste_gif_object16(gif, size, e->depth_map + 6, WORK_AREA_HEIGHT, x, y);
    else
        paste_gif_object(gif, size, e->depth_map + 6, WORK_AREA_HEIGHT, x, y);
}

// Pastes over what the map already holds; nothing is erased here.
void build_depth_map(CyoEditor* e) {
    for (int i = 0; i < e->count; ++i) paste_scene_object(e, e->items[i].id, e->items[i].x, e->items[i].y);
}

int item_at(CyoEditor* e, int x, int y) {
    if (e->count == 0) return -1;
    // Starting after the selection steps through overlapping items, one per click.
    const int start = valid(*e, e->selected) ? (e->selected + 1) % e->count : 0;
    int found = -1;
    for (int n = 0; n < e->count; ++n) {
        const int i = (start + n) % e->count;
        if (contains(*e, i, x, y)) {
            found = i;
            break;
        }
    }
    e->selected = found;
    return found;
}

int point_in_item(const CyoEditor& e, int item, int x, int y) { return valid(e, item) && contains(e, item, x, y); }

void outline_item(const CyoEditor& e, int item) {
    if (!valid(e, item)) return;
    const SceneItem& it = e.items[item];
    int w, h;
    item_size(e, it, &w, &h);
    set_pen(PEN_XOR, g_ui.white);
    frame_rect(it.x, it.y, it.x + w - 1, it.y + h - 1);
}

void show_scene(const CyoEditor& e) {
    // The full copy also wipes the old outline, so the XOR that follows draws a fresh one.
    gfx_put_image(0, 0, e.depth_map, GFX_REPLACE);
    outline_item(e, e.selected);
}

void draw_menu_icon(const CyoEditor& e, int kind, int index, int x, int y) {
    // Kinds 0 and 1 borrow the icons of set 2; other kinds use their own.
    const int set = kind < 2 ? 2 : kind;
    if (set >= CYO_PACKS || index < 0) return;
    if (index >= e.icon_counts[set] || !e.menu_icons[set]) {
        // Packs 0 and 1 may hold more objects than pack 2 has icons: those show as black.
        set_pen(PEN_REPLACE, g_ui.black);
        fill_rect(x, y, x + MENU_ICON_SIDE - 1, y + MENU_ICON_SIDE - 1);
        return;
    }
    gfx_put_image(x, y, e.menu_icons[set] + size_t(index) * menu_icon_bytes(e.colours), GFX_REPLACE);
}
