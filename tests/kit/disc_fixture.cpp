// Disc paths and readers for the kit's tests.
#include "disc_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "pictures/gif_reader.h"
#include "platform/dos.h"

#if __has_include("gallery/picture_index.h")
#include "gallery/picture_index.h"
// Finds files of the built disc, reads them whole, decodes GIF pictures and lists the gallery's
// index for the kit's tests. The decoders hand the GIF reader a descriptor with callbacks, which
// fill a DecodedGif row by row through sink_target. The index comes from the program's own reader
// if its header is in the tree, and otherwise from a small parser below. Files that can't be
// opened give empty results, so callers must check sizes and result codes.
#define KIT_TEST_HAS_INDEX_READER 1
#endif

std::string disc_root() { return std::string(VTP_BINARY_DIR) + "/disc/VANTAPOL"; }
std::string disc_file(const std::string& rel) { return disc_root() + "/" + rel; }
// The scenes lie beside VANTAPOL on the disc folder, not inside it, so disc_root doesn't serve
// here.
std::string scene_file(const std::string& stem) { return std::string(VTP_BINARY_DIR) + "/disc/scenes/" + stem + ".gif"; }

// An empty result can mean a file that is missing or one that has no bytes.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> out;
    DosFile* f = dos_open_host(path.c_str(), "rb");
    if (!f) return out;
    long size = dos_file_size(f);
    out.resize(size > 0 ? (size_t)size : 0);
    // Cuts the buffer to the bytes really read, so a short read leaves no zeros at the end.
    out.resize(dos_read(out.data(), 1, out.size(), f));
    dos_close(f);
    return out;
}

// True for a folder as well, since stat succeeds on both.
bool file_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

namespace {

int collect_row(GifDescriptor* d, const uint8_t* pixels, int row) {
    auto* out = static_cast<DecodedGif*>(d->sink_target);
    // A row outside the picture or of another width would write past the buffer, so it is dropped.
    // The return value is the same, and only rows_delivered shows that it is missing.
    if (row < 0 || row >= out->height || d->width != out->width) return 0;
    memcpy(out->pixels.data() + (size_t)row * out->width, pixels, (size_t)out->width);
    out->rows_delivered++;
    return 0;
}

// The image's size is known only once the reader has read the image descriptor.
int size_buffer(GifDescriptor* d) {
    auto* out = static_cast<DecodedGif*>(d->sink_target);
    out->width = d->width;
    out->height = d->height;
    // Filled with zeros, so rows that never arrive read as colour 0.
    out->pixels.assign((size_t)d->width * d->height, 0);
    return 0;
}

void copy_palette(const GifDescriptor& d, DecodedGif& out) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) out.palette.rgb[i][c] = d.colour_table[i][c];
}

}  // namespace

DecodedGif decode_gif_file(const std::string& path) {
    DecodedGif out;
    DosFile* f = dos_open_host(path.c_str(), "rb");
    if (!f) return out;
    GifDescriptor d;
    d.before_image = size_buffer;
    d.line_sink = collect_row;
    d.extension_handler = skip_gif_extension;
    // The callbacks find the result through this pointer, so it has to be set before reading
    // starts.
    d.sink_target = &out;
    out.result = read_gif(f, &d);
    dos_close(f);
    // Copied even when reading failed, so check the result before trusting the colours.
    copy_palette(d, out);
    return out;
}

// Here the size is read from the data first and the buffer made at once, so no callback before the
// image is needed. If no size can be found, the default result goes back without any decoding.
DecodedGif decode_gif_memory(const uint8_t* data, size_t size) {
    DecodedGif out;
    int w = 0, h = 0;
    if (!gif_size_in_memory(data, size, &w, &h)) return out;
    out.width = w, out.height = h;
    out.pixels.assign((size_t)w * h, 0);
    GifDescriptor d;
    d.line_sink = collect_row;
    d.extension_handler = skip_gif_extension;
    d.sink_target = &out;
    out.result = read_gif_memory(data, size, &d);
    copy_palette(d, out);
    return out;
}

std::vector<IndexEntry> read_gallery_index() {
    std::vector<IndexEntry> out;
#ifdef KIT_TEST_HAS_INDEX_READER
    // Static, so the list is kept off the stack and used again by later calls.
    static PictureIndex list;
    std::string path = disc_file("ograms/gramindx.txt");
    // The reader takes a DOS path, so the disc folder is mapped to a drive letter before the call.
    dos_map_drive('Y', disc_root());
    read_picture_index("Y:\\ograms\\gramindx.txt", 1, &list);
    for (int i = 0; i < list.count; ++i) out.push_back(IndexEntry{list.title[i], list.stem[i], list.kind[i]});
#else
    // The rule the title reads by: fields in double quotes; the list ends at "<<END>>".
    std::vector<uint8_t> bytes = file_bytes(disc_file("ograms/gramindx.txt"));
    std::string text(bytes.begin(), bytes.end()), line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline and is still read.
        if (end == std::string::npos) end = text.size();
        line = text.substr(start, end - start);
        start = end + 1;
        std::vector<std::string> fields;
        size_t q = 0;
        // Takes the text between pairs of quotes and skips what lies between them:
        // "Sun","sun01","floater" gives three fields. A quote that is never closed ends the line,
        // and its text is left out.
        while ((q = line.find('"', q)) != std::string::npos) {
            size_t e = line.find('"', q + 1);
            if (e == std::string::npos) break;
            fields.push_back(line.substr(q + 1, e - q - 1));
            q = e + 1;
        }
        if (fields.empty()) continue;
        if (fields[0] == "<<END>>") break;
        IndexEntry entry{fields[0], fields.size() > 1 ? fields[1] : "", 0};
        // Only "floater" and "border" have numbers of their own. Other words, or no third field,
        // give 0.
        if (fields.size() > 2) entry.kind = fields[2] == "floater" ? 1 : fields[2] == "border" ? 2 : 0;
        out.push_back(entry);
    }
#endif
    return out;
}

// Lowest byte first: 10 02 00 00 gives 528. Fewer than four bytes left gives 0, which can't be
// told from a stored zero.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 > b.size() ? 0 : (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}
// Stored values lie between 0 and 65535, so -1 clearly means that the data ended.
int le16(const std::vector<uint8_t>& b, size_t at) { return at + 2 > b.size() ? -1 : b[at] | b[at + 1] << 8; }
