// Fuzzing the object pack and menu icon readers: the input is a whole pack file (its first
// byte also picks the colour mode and the pack); every object it offers is pasted.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "editor/cyo_editor.h"
#include "editor/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int colours = data[0] & 1 ? 16 : 256;
    const int pack = 2 + (data[0] >> 1) % 4;  // packs 2..5 have icons as well
    CyoEditor* e = create_cyo_editor(colours);
    if (!e) return 0;
    // The depth map's header as get image writes it, then zeroed rows.
    const long rows = colours == 16 ? 260L * 446 : 520L * 446;
    e->depth_map_bytes = 6 + rows;
    e->depth_map = new uint8_t[size_t(e->depth_map_bytes)]();
    e->depth_map[0] = 520 & 255;
    e->depth_map[1] = 520 >> 8;
    e->depth_map[2] = 446 & 255;
    e->depth_map[3] = 446 >> 8;

    // Exactly the file's bytes, so a read past them shows under AddressSanitizer.
    uint8_t* bytes = new uint8_t[size];
    std::memcpy(bytes, data, size);
    take_pack_data(e, pack, bytes, long(size));
    if (e->pack_counts[pack] < 0 || e->pack_counts[pack] > CYO_PACK_OBJECTS) std::abort();
    take_menu_icons(e, pack, data, size);

    for (int k = 0; k < e->pack_counts[pack]; ++k) {
        const int32_t id = pack * 256 + k;
        if (!object_usable(*e, id)) continue;
        int w, h;
        object_size(*e, pack, k, &w, &h);
        paste_scene_object(e, id, 0, 0);
        paste_scene_object(e, id, WORK_AREA_WIDTH - w, WORK_AREA_HEIGHT - h);
        add_scene_item(e, pack, k, (k * 37) % (WORK_AREA_WIDTH - w + 1), (k * 53) % (WORK_AREA_HEIGHT - h + 1));
    }
    build_depth_map(e);
    item_at(e, 100, 100);
    destroy_cyo_editor(e);
    return 0;
}
