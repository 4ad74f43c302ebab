// Loading the "cyo\" library: backgrounds, thumbnails, object packs and their menu icons.
#include "editor/cyo_editor.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "display/screen.h"
#include "display/widgets.h"
#include "pictures/gif_reader.h"
#include "platform/dos.h"
#include "platform/graphics.h"

// Fills a CyoEditor record from files and frees it again. load_cyo_library reads backgrounds until
// one is missing, then for each pack the object data and, from pack 2 on, the icons.
// take_pack_data settles a pack's count and sizes and has to run before take_menu_icons, which
// works from that count. The object functions answer from the loaded tables and data alone.
// Buffers belong to the record, so after a failed load destroy_cyo_editor frees whatever was
// reached.
const char* const kKindLabels[CYO_PACKS] = {"Small", "Medium", "Large", "Painted", "Typograph", "Modern"};

Palette g_saved_palette;

namespace {

// Unsigned shifts keep the top byte clear of signed overflow. A value with its top bit set comes
// out negative, so counts and table offsets are tested for that when a pack is taken.
int32_t read_le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Picture buffers from files carry their own width and height; put image trusts them, so
// every buffer gets the size its bytes were allocated for.
void set_picture_header(uint8_t* buffer, int width, int height) {
    buffer[0] = uint8_t(width);
    buffer[1] = uint8_t(width >> 8);
    buffer[2] = uint8_t(height);
    buffer[3] = uint8_t(height >> 8);
    buffer[4] = buffer[5] = 0;
}

// The trailing () zeroes the buffer, so whatever a short file fails to supply stays 0. A failed
// allocation returns nullptr instead of throwing, hence the checks after the calls.
uint8_t* new_zeroed(size_t bytes) { return new (std::nothrow) uint8_t[bytes](); }

void release(uint8_t*& buffer) {
    delete[] buffer;
    buffer = nullptr;
}

void progress(int percent) {
    char text[32];
    snprintf(text, sizeof text, "Loading %d%%...", percent);
    draw_message_bar(text);
}

// 1 loaded, 0 the file is missing (the list ends), -1 no memory.
int load_background(CyoEditor* e, int i) {
    char tile_path[32], thumb_path[32];
    const int number = i + 1;
    if (e->colours == 16) {
        snprintf(tile_path, sizeof tile_path, "cyo\\cyob%02dv.bmp", number);
        snprintf(thumb_path, sizeof thumb_path, "cyo\\cyob%02dv.btm", number);
    } else {
        snprintf(tile_path, sizeof tile_path, "cyo\\cyob%02d.btm", number);
        snprintf(thumb_path, sizeof thumb_path, "cyo\\cyob%02dm.btm", number);
    }

    DosFile* f = dos_open(tile_path, "rb");
    if (!f) return 0;
    e->tiles[i] = new_zeroed(CYO_BUFFER_BYTES);
    if (!e->tiles[i]) {
        dos_close(f);
        return -1;
    }
    if (e->colours == 16) dos_seek(f, 54, SEEK_SET);
    dos_read(e->tiles[i], 1, CYO_BUFFER_BYTES, f);  // the files are shorter; the rest stays 0
    dos_close(f);
    // Header and pixels take 6 + 120 x 50 = 6006 bytes, so the picture ends at 772 + 6006 = 6778,
    // inside the 7000-byte buffer.
    if (e->colours == 256) set_picture_header(e->tiles[i] + TILE_PICTURE_AT, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);

    f = dos_open(thumb_path, "rb");
    // The tile read above stays in its slot uncounted; destroy_cyo_editor walks all slots, not
    // background_count, and so frees it.
    if (!f) return 0;
    e->thumbnails[i] = new_zeroed(CYO_BUFFER_BYTES);
    if (!e->thumbnails[i]) {
        dos_close(f);
        return -1;
    }
    uint8_t head[4 + 48 + 720] = {};
    dos_read(head, 1, sizeof head, f);
    // Background 0 owns entries 64 to 79 and background 11 owns 240 to 255, so twelve backgrounds
    // exactly fill the palette.
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 3; ++c) g_saved_palette.rgb[64 + 16 * i + k][c] = head[4 + 3 * k + c];
    dos_read(e->thumbnails[i], 1, CYO_BUFFER_BYTES, f);
    dos_close(f);
    set_picture_header(e->thumbnails[i], THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    if (e->colours == 256) {
        // Each thumbnail shows in its own sixteen slots of the saved Palette.
        uint8_t* pixels = e->thumbnails[i] + 6;
        // Pixel 3 of background 2 becomes 3 + 64 + 32 = 99, inside the range of entries filled
        // above.
        for (int k = 0; k < THUMBNAIL_WIDTH * THUMBNAIL_HEIGHT; ++k) pixels[k] = uint8_t(pixels[k] + 64 + 16 * i);
    }
    return 1;
}

void load_pack(CyoEditor* e, int j) {
    char path[32];
    snprintf(path, sizeof path, "cyo\\pack_%d.dat", j);
    // A missing pack offers no objects.
    DosFile* f = dos_open(path, "rb");
    if (!f) return;
    uint8_t head[4 + 4 * CYO_PACK_OBJECTS] = {};
    const size_t head_bytes = dos_read(head, 1, sizeof head, f);
    const long file_length = dos_file_size(f);
    dos_seek(f, 0, SEEK_SET);
    int32_t count = head_bytes >= 4 ? read_le32(head) : 0;
    if (count < 0) count = 0;
    if (count > CYO_PACK_OBJECTS) count = CYO_PACK_OBJECTS;
    // Only as much of the file is read as its objects can use: up to the last object that starts
    // inside the file, and that object's largest usable GIF after it.
    long usable = 4 + 4L * count;
    for (int k = 0; k < count && 4 + 4 * size_t(k) + 4 <= head_bytes; ++k) {
        const long at = long(uint32_t(read_le32(head + 4 + 4 * k)));
        // With a limit of 350208 bytes, an object at 10000 raises usable to 360208; the file's own
        // length then caps it.
        if (at < file_length && at + CYO_OBJECT_BYTES_MAX > usable) usable = at + CYO_OBJECT_BYTES_MAX;
    }
    const long length = file_length < usable ? file_length : usable;

    uint8_t* data = length > 0 ? new_zeroed(size_t(length)) : nullptr;
    if (!data) {
        dos_close(f);
        return;
    }
    // Room for the icons is taken before the pack is handed over, so running out of memory leaves
    // a pack without objects rather than objects without icons. This count is at least the one
    // take_pack_data settles on, so what take_menu_icons writes fits the buffer.
    if (j >= 2 && count > 0) {
        e->menu_icons[j] = new_zeroed(size_t(count) * menu_icon_bytes(e->colours));
        if (!e->menu_icons[j]) {
            delete[] data;
            dos_close(f);
            return;
        }
    }
    dos_read(data, 1, size_t(length), f);
    dos_close(f);
    take_pack_data(e, j, data, length);
}

void load_menu_icons(CyoEditor* e, int j) {
    char path[32];
    snprintf(path, sizeof path, e->colours == 16 ? "cyo\\menu_%dv.dat" : "cyo\\menu_%d.dat", j);
    DosFile* f = dos_open(path, "rb");
    if (!f) {
        // The pack's data stay loaded, but with a count of 0 object_usable refuses each of its
        // ids.
        e->pack_counts[j] = 0;
        return;
    }
    // The file's leading four bytes are skipped because the pack's own count decides how many
    // icons are read.
    uint8_t unused[4];
    dos_read(unused, 1, 4, f);
    const size_t want = size_t(e->pack_counts[j]) * menu_icon_bytes(e->colours);
    uint8_t* bytes = want ? new_zeroed(want) : nullptr;
    if (bytes) {
        dos_read(bytes, 1, want, f);
        take_menu_icons(e, j, bytes, want);
        delete[] bytes;
    }
    dos_close(f);
}

}  // namespace

int menu_icon_bytes(int colours) { return colours == 16 ? MENU_ICON_BYTES16 : MENU_ICON_BYTES256; }

CyoEditor* create_cyo_editor(int colours) {
    // The () clears the record, and destroy_cyo_editor depends on unfilled pointers being null.
    CyoEditor* e = new (std::nothrow) CyoEditor();
    if (!e) return nullptr;
    e->colours = colours == 16 ? 16 : 256;
    e->count = 0;
    e->selected = -1;
    return e;
}

void destroy_cyo_editor(CyoEditor* e) {
    if (!e) return;
    release(e->depth_map);
    for (int i = 0; i < CYO_BACKGROUNDS; ++i) {
        release(e->tiles[i]);
        release(e->thumbnails[i]);
    }
    for (int j = 0; j < CYO_PACKS; ++j) {
        release(e->pack_data[j]);
        release(e->menu_icons[j]);
    }
    delete e;
}

// Owns data from the moment of the call, even for a pack out of range, where it is deleted at
// once; the caller must not free it afterwards.
void take_pack_data(CyoEditor* e, int pack, uint8_t* data, long length) {
    if (pack < 0 || pack >= CYO_PACKS) {
        delete[] data;
        return;
    }
    delete[] e->pack_data[pack];
    e->pack_data[pack] = data;
    e->pack_bytes[pack] = data ? length : 0;
    e->pack_offsets[pack] = data && length >= 4 ? data + 4 : nullptr;
    std::memset(e->sizes[pack], 0, sizeof e->sizes[pack]);

    int32_t count = e->pack_bytes[pack] >= 4 ? read_le32(data) : 0;
    if (count < 0) count = 0;
    // A pack announcing more objects than the sizes table holds keeps the first 128; table
    // entries past the end of the file are no objects at all.
    if (count > CYO_PACK_OBJECTS) count = CYO_PACK_OBJECTS;
    // A 14-byte file has room for (14 - 4) / 4 = 2 whole entries, whatever count it announces.
    const long table_room = e->pack_bytes[pack] >= 4 ? (e->pack_bytes[pack] - 4) / 4 : 0;
    if (count > table_room) count = int32_t(table_room);
    e->pack_counts[pack] = count;

    for (int k = 0; k < count; ++k) {
        const int32_t offset = read_le32(e->pack_offsets[pack] + 4 * k);
        // A skipped entry keeps its 0, 0 size and its index, so later ids do not shift. In a
        // 1000-byte pack the last accepted offset is 987.
        if (offset < 0 || long(offset) + GIF_HEADER_BYTES > e->pack_bytes[pack]) continue;
        int width = 0, height = 0;
        if (gif_size_in_memory(data + offset, size_t(e->pack_bytes[pack] - offset), &width, &height)) {
            e->sizes[pack][k][0] = width;
            e->sizes[pack][k][1] = height;
        }
    }
}

int take_menu_icons(CyoEditor* e, int pack, const uint8_t* bytes, size_t length) {
    if (pack < 2 || pack >= CYO_PACKS) return 0;
    const size_t each = size_t(menu_icon_bytes(e->colours));
    int n = e->pack_counts[pack];
    if (!e->menu_icons[pack]) {
        e->menu_icons[pack] = n > 0 ? new_zeroed(size_t(n) * each) : nullptr;
        if (!e->menu_icons[pack]) n = 0;
    }
    // A short menu file leaves its last icons black.
    const size_t copy = length < size_t(n) * each ? length : size_t(n) * each;
    if (copy) std::memcpy(e->menu_icons[pack], bytes, copy);
    // Headers go in after the copy, which would otherwise overwrite them; icons the file did not
    // reach get one too.
    for (int k = 0; k < n; ++k) set_picture_header(e->menu_icons[pack] + k * each, MENU_ICON_SIDE, MENU_ICON_SIDE);
    e->icon_counts[pack] = n;
    return n;
}

int load_cyo_library(CyoEditor* e) {
    e->depth_map_bytes = gfx_image_size(0, 0, 639, 445);
    e->depth_map = new_zeroed(size_t(e->depth_map_bytes));
    if (!e->depth_map) return 0;
    e->count = 0;
    e->selected = -1;
    e->background_count = 0;

    for (int i = 0; i < CYO_BACKGROUNDS; ++i) {
        const int loaded = load_background(e, i);
        if (loaded < 0) return 0;
        if (loaded == 0) break;
        e->background_count++;
    }
    if (e->background_count == 0) return 0;

    for (int j = 0; j < CYO_PACKS; ++j) {
        // Each pack counts as two of twelve steps: pack 1 shows 16% before its data and 25% after.
        progress(200 * j / 12);
        e->pack_counts[j] = 0;
        load_pack(e, j);
        progress((200 * j + 100) / 12);
        if (j >= 2 && e->pack_data[j]) load_menu_icons(e, j);
    }

    // The work area is still the empty black of the editor screen: the depth map starts empty.
    gfx_get_image(0, 0, WORK_AREA_WIDTH - 1, WORK_AREA_HEIGHT - 1, e->depth_map);
    return 1;
}

void object_size(const CyoEditor& e, int pack, int index, int* width, int* height) {
    *width = *height = 0;
    if (pack < 0 || pack >= CYO_PACKS || index < 0 || index >= e.pack_counts[pack]) return;
    *width = e.sizes[pack][index][0];
    *height = e.sizes[pack][index][1];
}

// Id 515 is pack 2, index 3. Negative ids are refused first because / and % would give negative
// parts; an index can come out as high as 255, which the test against the pack's count catches.
int object_usable(const CyoEditor& e, int32_t id) {
    if (id < 0) return 0;
    const int pack = id / 256, index = id % 256;
    if (pack >= CYO_PACKS || index >= e.pack_counts[pack] || !e.pack_data[pack]) return 0;
    const int w = e.sizes[pack][index][0], h = e.sizes[pack][index][1];
    return w >= 1 && h >= 1 && w <= WORK_AREA_WIDTH && h <= WORK_AREA_HEIGHT;
}

int object_gif(const CyoEditor& e, int32_t id, const uint8_t** data, size_t* size) {
    if (!object_usable(e, id)) return 0;
    const int pack = id / 256, index = id % 256;
    // The offset needs no second check: a nonzero size means take_pack_data accepted it. The
    // pointer handed out leads into pack_data and lasts only until that is replaced or freed.
    const int32_t offset = read_le32(e.pack_offsets[pack] + 4 * index);
    *data = e.pack_data[pack] + offset;
    *size = size_t(e.pack_bytes[pack] - offset);
    return 1;
}
