// Hand-built GIF streams and helpers to decode them.
#include "gif_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "pictures/gif_reader.h"
#include "platform/dos.h"

// Grows a table from (code of the string so far, next pixel) to a new code and writes a code when
// a string is no longer known. With code_size 8, clear is 256, the end code 257, the first free
// code 258 and codes start 9 bits wide. Pixels have to be below 1 << code_size, or they would be
// taken for the special codes.
Bytes lzw_encode(const Bytes& pixels, int code_size, bool clear_when_full) {
    const unsigned clear = 1u << code_size;
    CodeWriter w;
    std::map<std::pair<unsigned, unsigned>, unsigned> table;
    unsigned next = clear + 2;
    int width = code_size + 1;
    w.put(clear, width);
    if (!pixels.empty()) {
        unsigned prefix = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            unsigned p = pixels[i];
            auto found = table.find({prefix, p});
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            w.put(prefix, width);
            if (next < 4096) {
                table[{prefix, p}] = next;
                // The width grows when the code just given out no longer fits: giving out 512
                // makes the codes after it 10 bits wide. The decoder adds its entries one code
                // later, so growing earlier would put the two out of step. 12 bits is the limit.
                if (next == (1u << width) && width < 12) ++width;
                ++next;
            } else if (clear_when_full) {
                // The clear code still goes out at the old width; only then do the table, the next
                // code and the width start afresh. Without clear_when_full the full table stays as
                // it is, and the rest is written with 12-bit codes.
                w.put(clear, width);
                table.clear();
                next = clear + 2;
                width = code_size + 1;
            }
            prefix = p;
        }
        // The string still open when the pixels run out has to be written too. An empty picture
        // skips this and gives only the clear and end codes.
        w.put(prefix, width);
    }
    w.put(clear + 1, width);
    return w.finish();
}

// Each block starts with its length in one byte, so block_size has to be 1 to 255; zero would
// never advance. 600 bytes in blocks of 255 give 255, 255 and 90, then the zero that ends the
// chain.
Bytes sub_blocks(const Bytes& data, size_t block_size) {
    Bytes out;
    for (size_t i = 0; i < data.size(); i += block_size) {
        size_t n = std::min(block_size, data.size() - i);
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + long(i), data.begin() + long(i + n));
    }
    out.push_back(0);
    return out;
}

// Values wrap at 256: entry 100 is 188, 155, 45.
static Bytes default_colours(int entries) {
    Bytes c;
    for (int i = 0; i < entries; ++i) {
        c.push_back(uint8_t(i * 7));
        c.push_back(uint8_t(255 - i));
        c.push_back(uint8_t(i * 3 + 1));
    }
    return c;
}

Bytes gif_header(const GifBuild& b) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a', uint8_t(b.width), uint8_t(b.width >> 8), uint8_t(b.height),
                 uint8_t(b.height >> 8), 0, 0, 0};
    if (b.table_bits > 0) {
        // The low three bits hold the table size as a power of two less one: 8 bits give 0xF7 and
        // a table of 768 bytes.
        out[10] = uint8_t(0x80 | 0x70 | (b.table_bits - 1));
        Bytes colours = b.colours.empty() ? default_colours(1 << b.table_bits) : b.colours;
        // Brings a given table to the size the header announces: a short one is filled up with
        // zeros, a long one is cut.
        colours.resize(size_t(3) << b.table_bits);
        out.insert(out.end(), colours.begin(), colours.end());
    }
    return out;
}

// Puts the rows in the order an interlaced GIF stores them. For 10 rows that is 0, 8, then 4, then
// 2, 6, then 1, 3, 5, 7, 9.
Bytes interlace_rows(const Bytes& pixels, int width, int height) {
    Bytes out;
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            out.insert(out.end(), pixels.begin() + long(y) * width, pixels.begin() + long(y + 1) * width);
    return out;
}

Bytes gif_image(int width, int height, const Bytes& pixels, bool interlaced, int code_size, int local_bits,
                const Bytes& local_colours) {
    Bytes out = {0x2C, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 0};
    if (interlaced) out[9] |= 0x40;
    if (local_bits > 0) {
        out[9] |= uint8_t(0x80 | (local_bits - 1));
        Bytes colours = local_colours;
        colours.resize(size_t(3) << local_bits);
        out.insert(out.end(), colours.begin(), colours.end());
    }
    out.push_back(uint8_t(code_size));
    // Only the order of the stored rows changes; the flag set above tells the reader to put them
    // back.
    Bytes stored = interlaced ? interlace_rows(pixels, width, height) : pixels;
    Bytes data = sub_blocks(lzw_encode(stored, code_size));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes simple_gif(int width, int height, const Bytes& pixels, bool interlaced, int code_size) {
    GifBuild b;
    b.width = width;
    b.height = height;
    Bytes out = gif_header(b);
    Bytes image = gif_image(width, height, pixels, interlaced, code_size);
    out.insert(out.end(), image.begin(), image.end());
    out.push_back(0x3B);
    return out;
}

Bytes pattern_pixels(int width, int height, int colours, unsigned seed) {
    Bytes p(size_t(width) * size_t(height));
    // The same seed gives the same pixels in every run, so a failure can be repeated.
    uint32_t s = seed * 2654435761u + 1;
    for (size_t i = 0; i < p.size(); ++i) {
        s = s * 1103515245u + 12345u;
        // Runs and noise mixed, so both short and long strings occur.
        p[i] = (s >> 28) < 6 ? uint8_t((i / 7) % unsigned(colours)) : uint8_t((s >> 16) % unsigned(colours));
    }
    return p;
}

// The reader's callbacks get only the descriptor, so the result being filled is reached through
// this pointer. It is set for the length of one decode, so two decodes cannot run at once.
static Decoded* g_decoded = nullptr;

static int count_image(GifDescriptor* d) {
    Decoded& r = *g_decoded;
    ++r.images;
    r.width = d->width;
    r.height = d->height;
    r.pixels.assign(size_t(d->width) * size_t(d->height), 0);
    r.rows.clear();
    return 0;
}

static int collect_row(GifDescriptor* d, const uint8_t* pixels, int row) {
    Decoded& r = *g_decoded;
    // The first row, or a row from a picture of another width, starts a new image and makes room
    // for its pixels before the copy below.
    if (r.images == 0 || d->width != r.width) {  // the memory form has no before-image hook
        count_image(d);
    }
    r.rows.push_back(row);
    // A row number outside the picture is still listed in rows, where a test can see it, but its
    // pixels are not copied, as they would land outside the buffer.
    if (row >= 0 && row < r.height) std::memcpy(r.pixels.data() + size_t(row) * size_t(r.width), pixels, size_t(r.width));
    return 0;
}

Decoded decode_memory(const Bytes& gif) {
    Decoded r;
    g_decoded = &r;
    GifDescriptor* d = &g_gif_memory;
    d->line_sink = collect_row;
    d->extension_handler = skip_gif_extension;
    // An exact-size copy, so that a read past the end shows under AddressSanitizer.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(gif.size() + 1));
    if (!gif.empty()) std::memcpy(copy, gif.data(), gif.size());
    r.result = read_gif_memory(copy, gif.size(), d);
    std::free(copy);
    // When no row arrived, the size is taken from the descriptor, so a test can still see what the
    // reader got from the header.
    if (r.images == 0) {
        r.width = d->width;
        r.height = d->height;
    }
    std::memcpy(r.colours, d->colour_table, sizeof r.colours);
    g_decoded = nullptr;
    return r;
}

Decoded decode_file(const std::string& host_path) {
    Decoded r;
    g_decoded = &r;
    GifDescriptor* d = &g_gif_file;
    d->before_image = count_image;
    d->after_image = nullptr;
    d->line_sink = collect_row;
    d->extension_handler = skip_gif_extension;
    DosFile* f = dos_open_host(host_path.c_str(), "rb");
    // A file that does not open gives GIF_NO_FILE without calling the reader, and there is then
    // nothing to close.
    r.result = f ? read_gif(f, d) : GIF_NO_FILE;
    if (f) dos_close(f);
    // The descriptor is shared by the whole program, so the hook is taken out again before
    // g_decoded is cleared; a later read would otherwise call it with no result to fill.
    d->before_image = nullptr;
    std::memcpy(r.colours, d->colour_table, sizeof r.colours);
    g_decoded = nullptr;
    return r;
}

// The same path is written over on each call, so only the latest stream is on the disk.
Decoded decode_bytes_as_file(const Bytes& gif) {
    std::string path = temp_dir() + "/decode.gif";
    write_host_file(path, gif);
    return decode_file(path);
}

std::string temp_dir() {
    static std::string dir;
    if (dir.empty()) {
        char name[] = "/tmp/vtp_pictures_XXXXXX";
        char* made = mkdtemp(name);
        dir = made ? made : "/tmp";
        // The folder is made on the first call and removed at exit. The string is built before the
        // handler is registered, so it still exists when the handler runs. If no folder could be
        // made, /tmp itself is used and is not removed.
        if (made) std::atexit([] { std::filesystem::remove_all(dir); });
    }
    return dir;
}

void write_host_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// A file that cannot be opened gives no bytes, so callers notice it through their checks on the
// size.
Bytes read_host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
