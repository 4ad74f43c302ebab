// The create-your-own editor's record: the scene, the object packs, icons, backgrounds, depth map.
#pragma once
#include <cstddef>
#include <cstdint>

struct Palette;

enum {
    CYO_PACKS = 6,
    CYO_PACK_OBJECTS = 128,      // the object sizes table's room per pack
    // The largest GIF a usable object (at most the work area) needs: every pixel a 12-bit code,
    // one length byte in 255, a full colour table and the headers.
    CYO_OBJECT_BYTES_MAX = 520 * 446 * 3 / 2 / 255 * 256 + 1024,
    CYO_BACKGROUNDS = 12,
    CYO_BUFFER_BYTES = 7000,     // one background tile or thumbnail as read from its file
    SCENE_CAPACITY = 256,
    WORK_AREA_WIDTH = 520,
    WORK_AREA_HEIGHT = 446,
    MENU_ICON_SIDE = 64,
    MENU_ICON_BYTES256 = 6 + 64 * 64,
    MENU_ICON_BYTES16 = 6 + 64 * 32,
    THUMBNAIL_WIDTH = 120,
    THUMBNAIL_HEIGHT = 50,
    TILE_PICTURE_AT = 772,       // the 256-colour tile's picture buffer inside its ".btm"
    GIF_HEADER_BYTES = 13,
};

// The six kinds are the six packs; packs 0 and 1 show the icons of pack 2.
enum { KIND_SMALL, KIND_MEDIUM, KIND_LARGE, KIND_PAINTED, KIND_TYPOGRAPH, KIND_MODERN };
extern const char* const kKindLabels[CYO_PACKS];

struct SceneItem {
    int32_t x, y;  // the object's top-left in the work area
    int32_t id;    // pack x 256 + index in the pack
};

struct CyoEditor {
    SceneItem items[SCENE_CAPACITY];
    int32_t count;
    int32_t selected;  // -1 none; anything at or past count means none as well
    int32_t sizes[CYO_PACKS][CYO_PACK_OBJECTS][2];  // width, height; 0, 0 for an object that is no GIF
    int32_t pack_counts[CYO_PACKS];
    int32_t background_count;
    int colours;  // 256 or 16: the display mode the record was loaded for

    uint8_t* depth_map;  // picture buffer of the work area (header, then rows)
    long depth_map_bytes;
    uint8_t* tiles[CYO_BACKGROUNDS];       // CYO_BUFFER_BYTES each
    uint8_t* thumbnails[CYO_BACKGROUNDS];  // CYO_BUFFER_BYTES each
    uint8_t* pack_data[CYO_PACKS];
    long pack_bytes[CYO_PACKS];
    const uint8_t* pack_offsets[CYO_PACKS];  // the offset table, 4 bytes into the data
    uint8_t* menu_icons[CYO_PACKS];          // packs 2..5 only
    int32_t icon_counts[CYO_PACKS];          // icons held in menu_icons
};

// The editor's grey palette, with the thumbnails' colours from entry 64 on.
extern Palette g_saved_palette;

CyoEditor* create_cyo_editor(int colours);  // nullptr when there is no memory
void destroy_cyo_editor(CyoEditor* editor);

// Reads the "cyo\" folder of the current directory. 1 ok, 0 when there is no memory or no background.
int load_cyo_library(CyoEditor* editor);

// Takes ownership of a whole pack file's bytes (new[]) as pack `pack`: count, offset table, sizes.
void take_pack_data(CyoEditor* editor, int pack, uint8_t* data, long length);
// Fills the icons of pack 2..5 from the bytes after a menu file's count, into menu_icons when the
// loader allocated it (room for pack_counts icons), else into a new buffer. Returns the icons taken.
int take_menu_icons(CyoEditor* editor, int pack, const uint8_t* bytes, size_t length);

void object_size(const CyoEditor& editor, int pack, int index, int* width, int* height);
// 1 when the id names a loaded object whose data begin with "GIF" inside its pack and whose
// size fits the work area: the only objects that are pasted, placed or read from scene files.
int object_usable(const CyoEditor& editor, int32_t id);
// The object's GIF and the bytes from there to the end of its pack; 0 when unusable.
int object_gif(const CyoEditor& editor, int32_t id, const uint8_t** data, size_t* size);

int menu_icon_bytes(int colours);
