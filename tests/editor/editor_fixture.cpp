// The editor tests' own small title disc and runs of the real program over it.
#include "editor_fixture.h"
#include "support/gif_codes.h"

#include "support/headless_host.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>


namespace {

// Appends the low 16 bits of v, low byte first, whatever the host's own byte order. 640 is 0x0280
// and goes out as 80 02.
void put16(std::string& s, int v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}

// Same byte order as put16, over four bytes. Negative numbers are cast to uint32_t by the callers
// and so go out in two's complement: -5 becomes FB FF FF FF.
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}


// A GIF87a of one image with a global table of 2^bits entries.
std::string gif_bytes(int w, int h, int bits, const std::vector<Rgb>& table, const std::vector<uint8_t>& pixels) {
    std::string gif = "GIF87a";
    put16(gif, w);
    put16(gif, h);
    // The packed byte says that a global table follows and gives bits - 1 twice, as colour
    // resolution and as table size. Six bits give 0xD5.
    gif += char(0x80 | ((bits - 1) << 4) | (bits - 1));
    gif += char(0);
    gif += char(0);
    // The table must have exactly 2^bits entries, because a reader takes its length from the
    // packed byte; a shorter table is filled up with black.
    for (int i = 0; i < (1 << bits); ++i) {
        const Rgb c = i < int(table.size()) ? table[i] : Rgb{0, 0, 0};
        gif += char(c.r);
        gif += char(c.g);
        gif += char(c.b);
    }
    gif += ',';
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, w);
    put16(gif, h);
    gif += char(0);
    // GIF does not allow an LZW code size below 2, even for a two-colour picture.
    const int code_size = bits < 2 ? 2 : bits;
    gif += char(code_size);
    const int clear = 1 << code_size, width = code_size + 1;
    // Pixels are written as plain codes of one fixed width. A decoder still adds a table entry for
    // nearly every code and would move to wider codes, so a clear code resets it in time. With 6
    // bits, clear is 64 and the width 7: after 60 pixels the decoder's next free entry is 125,
    // still below 128. For a clear of 4 the subtraction would give 0 and the modulo below would
    // divide by it, hence the 1.
    const int every = clear >= 8 ? clear - 4 : 1;
    CodeWriter codes;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i % every == 0) codes.put(clear, width);
        codes.put(pixels[i], width);
    }
    // The code after clear is the end-of-information code.
    codes.put(clear + 1, width);
    gif += sub_block_string(codes.finish());
    // A zero-length sub-block ends the image data, and the semicolon ends the GIF.
    gif += char(0);
    gif += ';';
    return gif;
}

// One-colour 640 x 480 pictures for the shell's loader, menu and exit screens.
std::string shell_picture(Rgb fill) {
    // The fill colour is entry 4, the value given to all the pixels below; four bits make 16
    // entries, so eleven black ones follow it.
    const std::vector<Rgb> table = {{0, 0, 0}, {255, 255, 255}, {160, 160, 160}, {80, 80, 80}, fill};
    return gif_bytes(640, 480, 4, table, std::vector<uint8_t>(640 * 480, 4));
}

// A picture buffer: width, height, 0, then rows in the mode's layout.
std::string picture_buffer(int w, int h, int colours, const std::vector<uint8_t>& values) {
    std::string b;
    put16(b, w);
    put16(b, h);
    put16(b, 0);
    // Bytes per plane in one row, rounded up to whole bytes: 120 pixels take 15, so a 16-colour
    // row has 60.
    const int plane = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
        if (colours == 256) {
            for (int x = 0; x < w; ++x) b += char(values[size_t(y) * w + x]);
            continue;
        }
        // A row holds its four planes one after another, the highest bit of the value first and
        // the leftmost pixel in bit 0x80. With w = 120, value 5 at x = 9 sets bit 0x40 in bytes 16
        // and 46, which lie in planes 1 and 3. Bits of a value above 8 are dropped.
        std::string row(size_t(4 * plane), '\0');
        for (int x = 0; x < w; ++x)
            for (int p = 0; p < 4; ++p)
                if (values[size_t(y) * w + x] & (8 >> p)) row[size_t(p * plane + x / 8)] |= char(0x80 >> (x & 7));
        b += row;
    }
    return b;
}

// Scrambles v with shifts and wrapping unsigned multiplications. The result depends on v alone, so
// a test can work out again any pixel that write_cyo stored.
uint32_t mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

int icon_value(int pack, int k, int x, int y, int colours) {
    const int top = colours == 256 ? 63 : 15;
    // A frame two pixels wide in the brightest value of the mode. The longest bar ends at x = 59,
    // so it never touches the frame.
    if (x < 2 || y < 2 || x > 61 || y > 61) return top;
    // A bar whose length tells the objects apart, in a grey that tells the packs apart.
    if (y >= 20 && y < 44 && x >= 6 && x < 6 + (k % 54) + 1) return colours == 256 ? 24 + 6 * pack : 6 + pack;
    return 0;
}

}  // namespace

// Stays within 8..63: it fits the 64 greys of object_gif, never equals the transparent 0, and is
// still at least 2 after the shift by 2 that 16-colour depth values get. Pack 3, index 9 gives 8 +
// 78 % 56 = 30.
int test_object_value(int pack, int index) { return 8 + (pack * 11 + index * 5) % 56; }

DiscSpec standard_disc() {
    DiscSpec d;
    const int counts[6] = {30, 10, 30, 10, 60, 8};
    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < counts[p]; ++k) d.packs[p].push_back({24 + k % 20, 20 + k % 15, test_object_value(p, k), "", 0});
    // These replace generated objects with known sizes and values that tests can calculate with.
    d.packs[0][0] = {40, 30, 40, "", 0};
    d.packs[0][1] = {50, 40, 60, "", 0};
    d.packs[0][2] = {40, 31, 48, "", 0};
    d.packs[3][0] = {60, 40, 20, "", 0};
    return d;
}

std::string object_gif(const TestObject& o) {
    // Raw bytes go into the pack unchanged, which lets a test store something that is no GIF.
    if (!o.raw.empty()) return o.raw;
    std::vector<Rgb> greys;
    for (int i = 0; i < 64; ++i) greys.push_back({4 * i, 4 * i, 4 * i});
    // The pixel is the table index itself, so value has to lie in 0..63; 64 would already be the
    // clear code of a 6-bit GIF.
    std::vector<uint8_t> pixels(size_t(o.w) * o.h, uint8_t(o.value));
    for (int y = 0; y < o.h; ++y)
        for (int x = 0; x < o.transparent_left && x < o.w; ++x) pixels[size_t(y) * o.w + x] = 0;
    return gif_bytes(o.w, o.h, 6, greys, pixels);
}

// Lays out a count, one 32-bit offset per object counted from the start of the file, then the GIFs
// back to back. An announced count changes the first field alone: the table keeps the real number
// of entries. -1 means the real number and so cannot itself be announced.
std::string pack_file(const std::vector<TestObject>& objects, int announced, int bad_offset) {
    const int n = int(objects.size());
    std::string head, body;
    put32(head, uint32_t(announced != -1 ? announced : n));
    // The first GIF starts right behind the table, at 44 for ten objects.
    uint32_t at = 4 + 4 * uint32_t(n);
    std::vector<std::string> gifs;
    for (const TestObject& o : objects) gifs.push_back(object_gif(o));
    uint32_t total = at;
    for (const std::string& g : gifs) total += uint32_t(g.size());
    for (int k = 0; k < n; ++k) {
        // total is the size of the whole file, so the bad offset lies 100 bytes past its end. at
        // moves on regardless, which keeps the later offsets right.
        put32(head, k == bad_offset ? total + 100 : at);
        at += uint32_t(gifs[size_t(k)].size());
    }
    for (const std::string& g : gifs) body += g;
    return head + body;
}

// The icons follow the count without an offset table, so a reader finds icon k by size: 4102 bytes
// each at 256 colours, 2054 at 16.
std::string menu_file(int pack, int count, int colours) {
    std::string f;
    put32(f, uint32_t(count));
    for (int k = 0; k < count; ++k) {
        std::vector<uint8_t> v(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) v[size_t(y) * 64 + x] = uint8_t(icon_value(pack, k, x, y, colours));
        f += picture_buffer(64, 64, colours, v);
    }
    return f;
}

// Adding b turns the channels round, so the same index has another colour on the next background.
// At 16 colours index 9 is (255, 64, 64) for b = 0 and (64, 64, 255) for b = 1.
void tile_colour(int b, int i, int colours, int rgb[3]) {
    if (colours == 16) {
        // Sixteen colours far apart: three bits of 191 and one of 64 added to all.
        for (int c = 0; c < 3; ++c) rgb[c] = ((i >> ((c + b) % 3)) & 1 ? 191 : 0) + (i & 8 ? 64 : 0);
        return;
    }
    if (i < 64) {
        // Two bits per channel, scaled to 0, 85, 170 or 255: index 27 is (255, 170, 85) for b = 0.
        for (int c = 0; c < 3; ++c) rgb[c] = ((i >> (2 * ((c + b) % 3))) & 3) * 85;
        return;
    }
    // Entries from 64 up are the same for all backgrounds; tile_pixel stays below 64 and does not
    // use them.
    rgb[0] = i;
    rgb[1] = 255 - i;
    rgb[2] = (i * 7) & 255;
}

int tile_pixel(int b, int x, int y, int colours) {
    // The factor 131 exceeds the tile's width of 120, so no two pixels of a tile share an input.
    // As 16 divides 64, the 16-colour pixel is the 256-colour one modulo 16.
    return int(mix(uint32_t(b * 1000003 + y * 131 + x) + 77) % uint32_t(colours == 16 ? 16 : 64));
}

// Blocks of 8 x 10 pixels whose value rises by one to the right and downwards, wrapping at 16; b
// shifts the pattern.
int thumbnail_pixel(int b, int x, int y) { return (x / 8 + y / 10 + b) % 16; }

void write_cyo(const std::string& cyo, const DiscSpec& spec) {
    make_folders(cyo);
    for (int b = 0; b < spec.backgrounds; ++b) {
        char name[32];
        // 256 colours: the ".btm" tile.
        std::string btm(4, '\0');
        for (int i = 0; i < 256; ++i) {
            int rgb[3];
            tile_colour(b, i, 256, rgb);
            for (int c = 0; c < 3; ++c) btm += char(rgb[c]);
        }
        std::vector<uint8_t> tile(120 * 50);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 120; ++x) tile[size_t(y) * 120 + x] = uint8_t(tile_pixel(b, x, y, 256));
        btm += picture_buffer(120, 50, 256, tile);
        // File names count from 1, so index 0 is cyob01.
        snprintf(name, sizeof name, "/cyob%02d.btm", b + 1);
        write_bytes(cyo + name, btm);

        // 16 colours: a 4-bit Windows bitmap.
        std::string bmp = "BM";
        // File size: 54 bytes of headers, 16 palette entries of 4 bytes, and 50 rows of 60 bytes.
        // The pixels therefore start at 118, and 60 is a multiple of 4, so the rows need no
        // padding.
        put32(bmp, 54 + 64 + 3000);
        put32(bmp, 0);
        put32(bmp, 118);
        put32(bmp, 40);
        put32(bmp, 120);
        put32(bmp, 50);
        put16(bmp, 1);
        put16(bmp, 4);
        for (int i = 0; i < 6; ++i) put32(bmp, 0);
        for (int i = 0; i < 16; ++i) {
            int rgb[3];
            tile_colour(b, i, 16, rgb);
            // Bitmap palettes store blue first, then green, red and an unused byte.
            bmp += char(rgb[2]);
            bmp += char(rgb[1]);
            bmp += char(rgb[0]);
            bmp += char(0);
        }
        // Rows run bottom to top, as a positive height demands, with the left pixel of each pair
        // in the high four bits.
        for (int y = 49; y >= 0; --y)
            for (int x = 0; x < 120; x += 2)
                bmp += char(tile_pixel(b, x, y, 16) << 4 | tile_pixel(b, x + 1, y, 16));
        snprintf(name, sizeof name, "/cyob%02dv.bmp", b + 1);
        write_bytes(cyo + name, bmp);

        // The tile files are already written here, so this background lacks just its two
        // thumbnails.
        if (b == spec.thumbnail_missing) continue;
        std::vector<uint8_t> thumb(120 * 50);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 120; ++x) thumb[size_t(y) * 120 + x] = uint8_t(thumbnail_pixel(b, x, y));
        std::string head(4, '\0');
        for (int i = 0; i < 16; ++i) {
            head += char(40 + 13 * i);
            head += char((b * 60 + 9 * i) & 255);
            head += char(250 - 11 * i);
        }
        // Sixteen entries take 48 bytes; 720 more fill the palette up to 768, so the picture
        // starts at 772 as in the tile file.
        head += std::string(720, '\0');
        snprintf(name, sizeof name, "/cyob%02dm.btm", b + 1);
        write_bytes(cyo + name, head + picture_buffer(120, 50, 256, thumb));
        snprintf(name, sizeof name, "/cyob%02dv.btm", b + 1);
        write_bytes(cyo + name, head + picture_buffer(120, 50, 16, thumb));
    }
    for (int p = 0; p < 6; ++p) {
        char name[32];
        if (!spec.pack_missing[p]) {
            snprintf(name, sizeof name, "/pack_%d.dat", p);
            write_bytes(cyo + name, pack_file(spec.packs[p], spec.announced[p], spec.bad_offset[p]));
        }
        if (p >= 2 && !spec.menu_missing[p]) {
            // The menu files hold the real number of objects, even where the pack announces
            // another.
            const int n = int(spec.packs[p].size());
            snprintf(name, sizeof name, "/menu_%d.dat", p);
            write_bytes(cyo + name, menu_file(p, n, 256));
            snprintf(name, sizeof name, "/menu_%dv.dat", p);
            write_bytes(cyo + name, menu_file(p, n, 16));
        }
    }
}

void write_disc(const std::string& root, const DiscSpec& spec) {
    // One pure colour per screen lets a screenshot show which of them was up.
    const Rgb loader = {255, 0, 0}, menu = {0, 255, 0}, exit = {0, 0, 255};
    for (const char* folder : {"/vantapol/bitmaps", "/vantapol/bitmap16"}) {
        make_folders(root + folder);
        write_bytes(root + folder + "/LOADER.GIF", shell_picture(loader));
        write_bytes(root + folder + "/mainmenu.gif", shell_picture(menu));
        write_bytes(root + folder + "/exit.gif", shell_picture(exit));
    }
    write_cyo(root + "/vantapol/cyo", spec);
}

std::string temp_folder(const char* tag) {
    return make_temp_folder((std::string("editor-") + tag).c_str());
}





// Reads the folder to its end, so the last match wins if several names differ just in case. A
// folder that cannot be opened gives "" as well.
std::string find_host_file(const std::string& folder, const std::string& name) {
    DIR* d = opendir(folder.c_str());
    if (!d) return "";
    std::string found;
    while (dirent* e = readdir(d))
        if (strcasecmp(e->d_name, name.c_str()) == 0) found = folder + "/" + e->d_name;
    closedir(d);
    return found;
}

EditorRun::EditorRun(int colours_, const DiscSpec& spec) : colours(colours_) {
    root = temp_folder("run");
    c = root + "/C";
    disc = root + "/DISC";
    shots = root + "/shots";
    make_folders(c + "/VANTINST/OUT");
    make_folders(shots);
    // The mode is chosen through the configuration file; at 16 colours none is written.
    if (colours == 256) write_bytes(c + "/VANTINST/vantapol.cfg", "SVGA = YES\r\n");
    write_disc(disc, spec);
}

// Nothing here resets the C: folder, so a later run of the same object finds the files an earlier
// one saved. Without the binary the test is marked as failed and an empty result comes back.
RunResult EditorRun::run(const std::string& script) {
    RunResult result;
#ifdef VTP_BIN_vantapol
    const std::string script_path = root + "/script.txt";
    write_bytes(script_path, script);
    std::vector<std::string> args = {VTP_BIN_vantapol, "--headless", "--script=" + script_path,
                                     "--drive=C:" + c, "--drive=D:" + disc, "--start=C:\\VANTINST",
                                     "--shots=" + shots, "--no-sound"};
    // Read at each call, so host_options may be changed between two runs.
    args.insert(args.end(), host_options.begin(), host_options.end());
    result = run_program(args, root);
#else
    (void)script;
    ADD_FAILURE() << "the vantapol binary is not built";
#endif
    return result;
}

// A missing picture fails the test without ending it; the caller then gets a default Shot.
Shot EditorRun::shot(const std::string& name) const {
    Shot s;
    EXPECT_TRUE(read_shot(shots + "/" + name + ".png", &s)) << name;
    return s;
}

std::string EditorRun::out_file(const std::string& name) const {
    const std::string path = find_host_file(c + "/VANTINST/OUT", name);
    // A missing file and an empty one look the same to the caller.
    return path.empty() ? "" : read_bytes(path);
}

// Both pieces end in a newline, so a test can put its own commands between them.
const char kIntoEditor[] = "wait 100\nclick 320 240\nwait 500\nclick 100 340\nwait 800\n";
const char kLeaveEditorAndProgram[] = "click 610 463\nwait 1000\nclick 320 440\nwait 1000\nclick 550 460\n";

bool parse_scene_file(const std::string& bytes, std::vector<SceneFileItem>* items) {
    // The explicit length makes the zero after the signature part of the comparison. The size
    // check comes first because le(16) reads up to byte 19.
    if (bytes.size() < 20 || bytes.compare(0, 10, std::string("GLYPHS000\0", 10)) != 0) return false;
    auto le = [&](size_t at) {
        return int32_t(uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                       uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24);
    };
    const int32_t n = le(16);
    // The size must match exactly: three items make 56 bytes. The list is cleared only after this
    // check, so a rejected file leaves it untouched.
    if (n < 0 || bytes.size() != 20 + 12 * size_t(n)) return false;
    items->clear();
    for (int i = 0; i < n; ++i) items->push_back({le(20 + 12 * i), le(24 + 12 * i), le(28 + 12 * i)});
    return true;
}

// Writes the nine signature characters, seven zeros, the count at byte 16 and then the items. The
// override changes the count alone; its "none" value is -1000 so that -1 can be written as a bad
// count.
std::string scene_file(const std::vector<SceneFileItem>& items, int count_override) {
    std::string f("GLYPHS000", 9);
    f += std::string(7, '\0');
    put32(f, uint32_t(count_override != -1000 ? count_override : int(items.size())));
    for (const SceneFileItem& it : items) {
        put32(f, uint32_t(it.x));
        put32(f, uint32_t(it.y));
        put32(f, uint32_t(it.id));
    }
    return f;
}

std::vector<SceneFileItem> scene_items(const EditorRun& r, const std::string& name) {
    std::vector<SceneFileItem> items;
    EXPECT_TRUE(parse_scene_file(r.out_file(name), &items)) << name;
    return items;
}
