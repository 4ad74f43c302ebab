// The GIF reader: GIF blocks over an open file or over bytes in memory, rows through the LZW decoder.
#pragma once
#include <cstddef>
#include <cstdint>

struct DosFile;

// Where the reader's bytes come from: an open file, or a GIF held in memory with its size.
struct GifSource {
    DosFile* file = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

GifSource gif_file_source(DosFile* file);
GifSource gif_memory_source(const uint8_t* data, size_t size);
size_t gif_source_read(GifSource* source, void* buffer, size_t count);  // bytes that arrived
int gif_source_byte(GifSource* source);                                 // the byte, or -1 at the end

// Result codes of the readers.
enum {
    GIF_SUCCESS = 0,
    GIF_NO_FILE = 1,        // cannot open, short header, not "GIF", no code size byte
    GIF_SHORT_TABLE = 2,    // colour table or image descriptor cut short (file form)
    GIF_DATA_ENDED = 3,     // image data ended before the end code
    GIF_BAD_CODE = 4,       // a code beyond the next free table entry
    GIF_NO_PREVIOUS = 5,    // first code after a clear names the next free entry
    GIF_NO_MEMORY = 6,      // no line buffer (file form)
    GIF_BAD_CODE_SIZE = 7,  // minimum code size outside 2..8
    GIF_TOO_LARGE = 8       // refused by the screen loaders: wider than 640 or taller than 480
};

struct GifDescriptor {
    int width = 0;           // the screen's, then each image's
    int height = 0;
    int bits_per_pixel = 0;  // of the last colour table announced
    int image_flags = 0;     // packed byte of the current image; 0x40 = interlaced
    int background = 0;
    uint8_t colour_table[256][3] = {};
    int (*before_image)(GifDescriptor* d) = nullptr;  // file form; non-zero stops the read
    void (*after_image)(GifDescriptor* d) = nullptr;  // file form; after every image
    int (*line_sink)(GifDescriptor* d, const uint8_t* pixels, int row) = nullptr;
    void (*extension_handler)(GifSource* source) = nullptr;  // must consume the whole extension
    void* sink_target = nullptr;  // where the line sink writes
};

// The two program-wide descriptors: one for file reads, one for in-memory reads.
extern GifDescriptor g_gif_file;
extern GifDescriptor g_gif_memory;

int read_gif(DosFile* file, GifDescriptor* d);
int decode_gif_image(GifSource* source, int code_size, GifDescriptor* d);
void skip_gif_extension(GifSource* source);

// A GIF held in memory, never read past data + size.
int read_gif_memory(const uint8_t* data, size_t size, GifDescriptor* d);

// 1 when the 13 header bytes begin with "GIF"; gives the logical screen's size.
int gif_size_in_memory(const uint8_t* data, size_t size, int* width, int* height);
