// Fuzzing the scene file reader: the input is a whole scene file, read over a small library;
// what it yields is composed and searched as the editor would.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/cyo_editor.h"
#include "editor/scene.h"
#include "editor/scene_file.h"

namespace {

// Builds two editors on the first call, one of 256 colours and one of 16, each with a blank depth
// map and two small object packs, then runs every input through both. The editors outlive a call,
// so clear_scene must come first or the last scene would carry over. The item count and each
// item's object are checked before the depth map is built, the items are looked up and one is
// deleted.
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}

// A GIF of w x h pixels of one value, its codes three bits wide with a clear before each.
std::string tiny_gif(int w, int h, int value) {
    std::string g = "GIF87a";
    g += char(w);
    g += char(0);
    g += char(h);
    g += char(0);
    g += char(0x81);  // a global table of four entries
    g += std::string(2, '\0');
    g += std::string(12, '\x40');
    g += ',';
    g += std::string(4, '\0');
    g += char(w);
    g += char(0);
    g += char(h);
    g += char(0);
    g += char(0);
    g += char(2);
    std::string codes;
    unsigned long bits = 0;
    int count = 0;
    auto put = [&](int code) {
        // Codes are packed low bits first: 4, 1, 4 add up to 268, so byte 12 goes out and one bit,
        // a 1, waits for the next code.
        bits |= (unsigned long)code << count;
        count += 3;
        while (count >= 8) {
            codes += char(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    // With two-bit pixels the clear code is 4 and the end code 5. Clearing before each pixel keeps
    // the decoder's table from growing, which would widen the codes.
    for (int i = 0; i < w * h; ++i) {
        put(4);
        put(value);
    }
    put(5);
    if (count) codes += char(bits & 0xff);
    // A data block holds at most 255 bytes after its length byte, and a zero length ends the list.
    // The 40 x 30 picture needs 901 bytes: three blocks of 255 and one of 136.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t n = codes.size() - at < 255 ? codes.size() - at : 255;
        g += char(n);
        g += codes.substr(at, n);
    }
    g += '\0';
    g += ';';
    return g;
}

CyoEditor* library(int colours) {
    CyoEditor* e = create_cyo_editor(colours);
    e->depth_map_bytes = 6 + (colours == 16 ? 260L * 446 : 520L * 446);
    e->depth_map = new uint8_t[size_t(e->depth_map_bytes)]();
    for (int pack : {0, 3}) {
        const std::string objects[] = {tiny_gif(4, 3, 1), tiny_gif(40, 30, 3), tiny_gif(9, 17, 2)};
        std::string file;
        put32(file, 3);
        // The first object follows the count and three offsets, four bytes each: 4 + 3 * 4 = 16.
        uint32_t at = 16;
        for (const std::string& o : objects) {
            put32(file, at);
            at += uint32_t(o.size());
        }
        for (const std::string& o : objects) file += o;
        uint8_t* bytes = new uint8_t[file.size()];
        std::memcpy(bytes, file.data(), file.size());
        take_pack_data(e, pack, bytes, long(file.size()));
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CyoEditor* editors[2] = {library(256), library(16)};
    for (CyoEditor* e : editors) {
        clear_scene(e);
        uint8_t* bytes = new uint8_t[size ? size : 1];
        if (size) std::memcpy(bytes, data, size);
        const int read = read_scene_bytes(e, bytes, size);
        // The input copy is gone before the scene is used, so nothing the reader keeps may point
        // into it.
        delete[] bytes;
        if (read != 0 && read != 1) std::abort();
        if (e->count < 0 || e->count > SCENE_CAPACITY) std::abort();
        for (int i = 0; i < e->count; ++i)
            if (!object_usable(*e, e->items[i].id)) std::abort();
        build_depth_map(e);
        for (int i = 0; i < e->count; ++i) item_at(e, e->items[i].x, e->items[i].y);
        if (e->count) delete_scene_item(e, e->count / 2);
    }
    return 0;
}
