// Writing and reading scene files, and the editor's "Save" and "Load" commands.
#include "editor/scene_file.h"

#include <cstring>

#include "display/dialogs.h"
#include "display/pointer.h"
#include "display/widgets.h"
#include "editor/cyo_editor.h"
#include "editor/scene.h"
#include "editor/user_files.h"
#include "platform/dos.h"

namespace {

const char kSignature[] = "GLYPHS000";

void put_le32(uint8_t* p, int32_t v) {
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

int32_t get_le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool in_work_area(int32_t x, int32_t y) { return x >= 0 && x < WORK_AREA_WIDTH && y >= 0 && y < WORK_AREA_HEIGHT; }

}  // namespace

int write_scene_file(const CyoEditor& e, const char* path) {
    uint8_t bytes[SCENE_HEADER_BYTES + SCENE_ITEM_BYTES * SCENE_CAPACITY] = {};
    std::memcpy(bytes, kSignature, 9);
    const int count = e.count < 0 ? 0 : e.count > SCENE_CAPACITY ? SCENE_CAPACITY : e.count;
    put_le32(bytes + 16, count);
    for (int i = 0; i < count; ++i) {
        uint8_t* p = bytes + SCENE_HEADER_BYTES + SCENE_ITEM_BYTES * i;
        put_le32(p, e.items[i].x);
        put_le32(p + 4, e.items[i].y);
        put_le32(p + 8, e.items[i].id);
    }
    // A save that fails leaves the old file as it was.
    return dos_save_bytes(path, bytes, SCENE_HEADER_BYTES + SCENE_ITEM_BYTES * size_t(count), "wb");
}

int read_scene_bytes(CyoEditor* e, const uint8_t* bytes, size_t size) {
    // The signature is read as a zero-terminated string: nine characters, then the zero.
    if (size < 16 || std::memcmp(bytes, kSignature, 10) != 0) return 0;
    // A count that does not fit the scene refuses the whole file, as does a file too short
    // to hold one.
    if (size < SCENE_HEADER_BYTES) return 0;
    const int32_t count = get_le32(bytes + 16);
    if (count < 0 || count > SCENE_CAPACITY) return 0;
    // A cut file gives the items it holds whole.
    const size_t whole = (size - SCENE_HEADER_BYTES) / SCENE_ITEM_BYTES;
    const int n = size_t(count) < whole ? count : int(whole);
    // Items naming an object that is not loaded, or lying outside the work area, are dropped:
    // they could be neither pasted nor shown.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = bytes + SCENE_HEADER_BYTES + SCENE_ITEM_BYTES * size_t(i);
        const SceneItem it{get_le32(p), get_le32(p + 4), get_le32(p + 8)};
        if (in_work_area(it.x, it.y) && object_usable(*e, it.id)) e->items[kept++] = it;
    }
    e->count = kept;
    return 1;
}

int read_scene_file(CyoEditor* e, const char* path) {
    DosFile* f = dos_open(path, "rb");
    if (!f) return 0;
    uint8_t bytes[SCENE_HEADER_BYTES + SCENE_ITEM_BYTES * SCENE_CAPACITY];
    const size_t got = dos_read(bytes, 1, sizeof bytes, f);
    dos_close(f);
    return read_scene_bytes(e, bytes, got);
}

void save_scene_command(CyoEditor* e) {
    char path[ASK_FILE_PATH_MAX];
    int drive;
    if (!ask_file_to_write(60, 180, ".dat", path, &drive)) return;
    draw_message_bar("Saving...");
    if (!write_scene_file(*e, path)) {
        report_file_error(drive, "Error writing file!");
        return;
    }
    restore_drive_and_folder(drive);
}

void load_scene_command(CyoEditor* e) {
    char path[ASK_FILE_PATH_MAX];
    if (ask_file_name(60, 180, path, ".dat", 1, 0) != 1) return;
    const int drive = switch_to_path_drive(path);
    DosFile* f = dos_open(path, "rb");
    if (!f) {
        report_file_error(drive, "Could not read file!");
        return;
    }
    dos_close(f);
    draw_message_bar("Loading...");
    if (read_scene_file(e, path)) {
        restore_drive_and_folder(drive);
        e->selected = -1;
        clear_depth_map(e);
        build_depth_map(e);
        show_scene(*e);
        return;
    }
    restore_drive_and_folder(drive);
    draw_message_bar("Could not read file!");
    wait_click();
}
