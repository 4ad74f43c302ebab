// The 16-colour installation's pictures: copied into the "16" folder, then dithered in place.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "display/screen.h"
#include "installer/dither_to_palette.h"
#include "installer/install_files.h"
#include "installer/pal_file.h"
#include "installer/run_installation.h"
#include "pictures/gif_reader.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"

#include <memory>
#include <string>
#include <vector>

#include "installer/manifest.h"

#if VTP_DITHER_THREADS
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#endif

namespace {

enum { RASTER_WIDTH = 640, RASTER_HEIGHT = 480 };

struct RasterTarget {
    uint8_t* raster;
    bool too_large;
    std::vector<uint8_t>* percents;  // when given, the progress is kept here instead of shown
};

// Line y at y x width; a picture that does not fit the 640 x 480 raster is marked, never written.
int raster_sink(GifDescriptor* d, const uint8_t* pixels, int row) {
    RasterTarget* t = static_cast<RasterTarget*>(d->sink_target);
    if (d->width > RASTER_WIDTH || long(d->width) * d->height > long(RASTER_WIDTH) * RASTER_HEIGHT) {
        t->too_large = true;
        return 0;
    }
    if (row < 0 || row >= d->height) return 0;
    std::memcpy(t->raster + long(row) * d->width, pixels, size_t(d->width));
    if (row % 10 == 0 || row == d->height - 1) {
        if (t->percents) t->percents->push_back(uint8_t(row * 100 / d->height));
        else show_file_progress(row * 100 / d->height);
    }
    return 0;
}

// The picture decoded into a cleared raster by the in-memory reader (through `d`), and whether
// it fits the conversion. The raster is the caller's to free, also when it is not kept.
bool decode_picture(const uint8_t* data, size_t size, GifDescriptor* d, uint8_t** raster,
                    std::vector<uint8_t>* percents) {
    *raster = static_cast<uint8_t*>(std::calloc(RASTER_WIDTH * RASTER_HEIGHT, 1));
    if (!*raster) return false;
    RasterTarget target{*raster, false, percents};
    std::memset(d->colour_table, 0, sizeof d->colour_table);  // entries a short table leaves out are black
    d->extension_handler = skip_gif_extension;
    d->line_sink = raster_sink;
    d->sink_target = &target;
    const int result = read_gif_memory(data, size, d);
    d->sink_target = nullptr;
    const int width = d->width, height = d->height;
    // A GIF with no image leaves its screen's size, which no row was checked against.
    return result == GIF_SUCCESS && !target.too_large && width >= 1 && height >= 1 && width <= RASTER_WIDTH &&
           long(width) * height <= long(RASTER_WIDTH) * RASTER_HEIGHT;
}

Palette colours_of(const GifDescriptor& d) {
    Palette source;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) source.rgb[i][c] = d.colour_table[i][c];
    return source;
}

// The palette written into the file: the 16 targets, the rest black.
Palette written_palette(const Palette& targets) {
    Palette written = targets;
    for (int i = 16; i < 256; ++i) written.rgb[i][0] = written.rgb[i][1] = written.rgb[i][2] = 0;
    return written;
}

void show_row_progress(int height) {
    for (int row = 0; row < height; ++row)
        if (row % 10 == 0 || row == height - 1) show_file_progress(row * 100 / height);
}

// The format must hold exactly one %s, for the path; a text too long for the buffer is cut.
void show_message(const char* format, const char* path) {
    char text[INSTALL_NAME_MAX + 32];
    std::snprintf(text, sizeof text, format, path);
    set_pen(PEN_REPLACE, g_ui.light_grey);
    show_install_message(text);
    clear_file_progress();
}

// Returns null for a file that is missing or empty, or when memory runs out; otherwise the caller
// frees the block. When the open fails, size is not set, so the caller starts it at 0. After a
// short read it is the number of bytes really read.
uint8_t* read_whole(const char* path, size_t* size) {
    DosFile* f = dos_open(path, "rb");
    if (!f) return nullptr;
    long length = dos_file_size(f);
    uint8_t* data = length > 0 ? static_cast<uint8_t*>(std::malloc(size_t(length))) : nullptr;
    *size = data ? dos_read(data, 1, size_t(length), f) : 0;
    dos_close(f);
    return data;
}

// The conversion with the GIF encoded on a thread of its own as the rows come, into memory
// (the file is the calling thread's), and the results of both. 0 when no thread could be had,
// and nothing was done.
int encode_while_converting(GifEncoder* encoder, uint8_t* raster, const Palette& source, const Palette& written,
                            int width, int height, int* dithered, int* encoded) {
#if VTP_DITHER_THREADS
    std::atomic<int> rows_done{0};
    encoder->to_memory = true;
    encoder->rows_ready = &rows_done;
    encoder->below_16 = true;
    std::thread encoding;
    try {
        encoding = std::thread([=] { *encoded = write_gif_file(encoder, raster, written, width, height, nullptr); });
    } catch (...) {
        encoder->to_memory = false;
        encoder->rows_ready = nullptr;
        return 0;
    }
    *dithered = dither_to_palette_on(raster, width, height, source, g_palette, show_file_progress, 0, &rows_done);
    if (!*dithered) rows_done.store(height, std::memory_order_release);  // the encoder finishes on what is there
    encoding.join();
    return 1;
#else
    (void)encoder, (void)raster, (void)source, (void)written, (void)width, (void)height, (void)dithered, (void)encoded;
    return 0;
#endif
}


// The paths copy_and_convert uses for an entry: the source, the copy in the "16" folder and the
// copy's palette. 0 when one does not fit.
int picture_paths(const char* path, const char* file_name, const char* folder16, char* from, char* copy, char* pal) {
    if (std::snprintf(from, INSTALL_NAME_MAX, "%s%s", g_install_paths.source_base, path) >= INSTALL_NAME_MAX ||
        std::snprintf(copy, INSTALL_NAME_MAX, "%s%s\\%s", g_install_paths.dest_base, folder16, file_name) >=
            INSTALL_NAME_MAX)
        return 0;
    const size_t length = std::strlen(copy);
    if (length < 4) return 0;
    std::snprintf(pal, INSTALL_NAME_MAX, "%.*s.pal", int(length - 4), copy);
    return 1;
}

#if VTP_DITHER_THREADS
// The pictures of the disc in the drive, converted ahead on threads of their own while the
// installer's thread goes through the entries: read and decoded from the disc when it comes
// in, with the palette the disc (or an earlier one) gives, then dithered and encoded into
// memory. A picture's result is used only when its copy and palette turn out the very bytes
// it was made from; the screens, the progress and the files are then those of the conversion
// done in turn. Only the installer's thread reads files and draws.
struct AheadPicture {
    enum { QUEUED, RUNNING, DONE };
    std::string copy;  // the copy's DOS path: which conversion this is
    std::vector<uint8_t> bytes;
    Palette targets{};  // entries 0..15 as the palette file gave them
    GifDescriptor descriptor;  // as the decoding left it
    std::vector<uint8_t> reading;  // the decoding's progress, in order
    uint8_t* raster = nullptr;
    int state = QUEUED;
    int encoded = 0;
    uint8_t* gif = nullptr;  // malloc'd
    size_t gif_size = 0;
    ~AheadPicture() {
        std::free(raster);
        std::free(gif);
    }
};

struct Ahead {
    std::mutex m;  // guards what follows
    std::condition_variable queued_more, finished;
    std::deque<AheadPicture*> queue;
    std::vector<std::unique_ptr<AheadPicture>> pictures;  // queued, running or done, not yet taken
    int running = 0;
    int threads = 0;
    int disc = 0;  // whose pictures these are
};

Ahead& ahead() {
    static Ahead* a = new Ahead();  // its threads outlive main
    return *a;
}

void convert(AheadPicture& p) {
    const int width = p.descriptor.width, height = p.descriptor.height;
    const Palette source = colours_of(p.descriptor);
    dither_to_palette_on(p.raster, width, height, source, p.targets, nullptr, 1);
    GifEncoder* encoder = new (std::nothrow) GifEncoder();
    if (!encoder) return;
    encoder->to_memory = true;
    encoder->below_16 = true;
    p.encoded = write_gif_file(encoder, p.raster, written_palette(p.targets), width, height, nullptr);
    p.gif = encoder->memory;
    p.gif_size = encoder->memory_size;
    delete encoder;
    std::free(p.raster);
    p.raster = nullptr;
}

void ahead_loop(Ahead* a) {
    std::unique_lock<std::mutex> l(a->m);
    for (;;) {
        a->queued_more.wait(l, [&] { return !a->queue.empty(); });
        AheadPicture* p = a->queue.front();
        a->queue.pop_front();
        p->state = AheadPicture::RUNNING;
        ++a->running;
        l.unlock();
        convert(*p);
        l.lock();
        p->state = AheadPicture::DONE;
        --a->running;
        a->finished.notify_all();
    }
}

// Threads for the conversions: the machine's cores but the installer's own, at most 7.
int ahead_threads(Ahead& a) {
    const int wanted = std::max(1, std::min(7, int(std::thread::hardware_concurrency()) - 1));
    for (; a.threads < wanted; ++a.threads) {
        try {
            std::thread(ahead_loop, &a).detach();
        } catch (...) {
            break;
        }
    }
    return a.threads;
}

// The palette a picture will be converted with: its disc's copy when the disc has one (the
// entry that copies it comes first), else the one an earlier disc left.
bool guess_palette(const char* folder16, const char* file_name, const char* dest_pal, Palette* targets) {
    char on_disc[INSTALL_NAME_MAX];
    const size_t length = std::strlen(file_name);
    if (length >= 4 && std::snprintf(on_disc, sizeof on_disc, "%s%s\\%.*s.pal", g_install_paths.source_base, folder16,
                                     int(length - 4), file_name) < int(sizeof on_disc) &&
        load_pal_file(on_disc, *targets))
        return true;
    return load_pal_file(dest_pal, *targets) != 0;
}

// Takes the conversion of the copy at `copy`, waiting for it to finish; null when there is none.
std::unique_ptr<AheadPicture> take_ahead(const char* copy) {
    Ahead& a = ahead();
    std::unique_lock<std::mutex> l(a.m);
    for (size_t i = 0; i < a.pictures.size(); ++i) {
        if (a.pictures[i]->copy != copy) continue;
        AheadPicture* p = a.pictures[i].get();
        a.finished.wait(l, [&] { return p->state == AheadPicture::DONE; });
        std::unique_ptr<AheadPicture> taken = std::move(a.pictures[i]);
        a.pictures.erase(a.pictures.begin() + long(i));
        return taken;
    }
    return nullptr;
}
#endif

#if VTP_DITHER_THREADS
// The conversion made ahead, given as the one in turn would give it, when it was made from the
// bytes and palette the installation now has: the result, or -1 when it cannot be used.
int convert_from_ahead(const char* picture_path, AheadPicture& p, const uint8_t* data, size_t size) {
    if (!p.encoded || p.bytes.size() != size || std::memcmp(p.bytes.data(), data, size) != 0) return -1;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            if (p.targets.rgb[i][c] != g_palette.rgb[i][c]) return -1;
    show_message("Reading '%s'...", picture_path);
    for (uint8_t percent : p.reading) show_file_progress(percent);
    GifDescriptor* d = &g_gif_memory;  // left as the decoding in turn leaves it
    std::memcpy(d->colour_table, p.descriptor.colour_table, sizeof d->colour_table);
    d->width = p.descriptor.width, d->height = p.descriptor.height;
    d->bits_per_pixel = p.descriptor.bits_per_pixel, d->image_flags = p.descriptor.image_flags;
    d->background = p.descriptor.background;
    d->extension_handler = skip_gif_extension;
    d->line_sink = raster_sink;
    const int height = d->height;
    show_message("Converting '%s'...", picture_path);
    show_row_progress(height);
    show_message("Storing '%s'...", picture_path);
    DosFile* out = dos_open(picture_path, "wb");
    if (!out) return 0;
    show_row_progress(height);
    int ok = dos_write(p.gif, 1, p.gif_size, out) == p.gif_size;
    if (dos_close(out) != 0) ok = 0;
    if (ok) show_install_message(" ");
    return ok;
}
#endif

}  // namespace

int convert_picture(const char* picture_path, const char* pal_path) {
    if (!load_pal_file(pal_path, g_palette)) return 0;
    size_t size = 0;
    uint8_t* data = read_whole(picture_path, &size);
    if (!data) return 0;
#if VTP_DITHER_THREADS
    if (std::unique_ptr<AheadPicture> p = take_ahead(picture_path)) {
        const int result = convert_from_ahead(picture_path, *p, data, size);
        if (result >= 0) {
            std::free(data);
            return result;
        }
    }
#endif
    show_message("Reading '%s'...", picture_path);
    GifDescriptor* d = &g_gif_memory;
    uint8_t* raster = nullptr;
    const bool fits = decode_picture(data, size, d, &raster, nullptr);
    std::free(data);
    if (!fits) {
        std::free(raster);
        return 0;
    }
    const int width = d->width, height = d->height;
    const Palette source = colours_of(*d);

    show_message("Converting '%s'...", picture_path);
    const Palette written = written_palette(g_palette);
    GifEncoder* encoder = new (std::nothrow) GifEncoder();
    int ok = 0, dithered = 0, encoded = 0;
    if (encoder && encode_while_converting(encoder, raster, source, written, width, height, &dithered, &encoded)) {
        if (!dithered) {
            std::free(encoder->memory);
            delete encoder;
            std::free(raster);
            return 0;
        }
        show_message("Storing '%s'...", picture_path);
        DosFile* out = dos_open(picture_path, "wb");
        if (out) {
            // The progress the encoder gives as it writes, given as the bytes go out.
            show_row_progress(height);
            ok = encoded && dos_write(encoder->memory, 1, encoder->memory_size, out) == encoder->memory_size;
            if (dos_close(out) != 0) ok = 0;
        }
        std::free(encoder->memory);
    } else {
        if (!dither_to_palette(raster, width, height, source, g_palette, show_file_progress)) {
            delete encoder;
            std::free(raster);
            return 0;
        }
        show_message("Storing '%s'...", picture_path);
        DosFile* out = encoder ? dos_open(picture_path, "wb") : nullptr;
        if (out) {
            encoder->progress = show_file_progress;
            // A picture that cannot be written whole fails its entry instead of passing as installed.
            ok = write_gif_file(encoder, raster, written, width, height, out);
            if (dos_close(out) != 0) ok = 0;
        }
    }
    delete encoder;
    std::free(raster);
    if (ok) show_install_message(" ");
    return ok;
}

int copy_and_convert(const char* path, const char* folder, const char* file_name, const char* folder16) {
    (void)folder;
    char from[INSTALL_NAME_MAX], copy[INSTALL_NAME_MAX], pal[INSTALL_NAME_MAX];
    if (!picture_paths(path, file_name, folder16, from, copy, pal)) return 0;
    start_file_operation("Copying '%s'...", path);
    if (!copy_file_pieces(from, copy)) return 0;
    return convert_picture(copy, pal);
}

void convert_ahead(int k) {
#if VTP_DITHER_THREADS
    Ahead& a = ahead();
    const int disc = entry_disc(flop_flist[k]);
    if (disc == a.disc) return;
    forget_converted_ahead();
    a.disc = disc;
    for (int j = k; j < FLOPPY_ENTRIES && entry_disc(flop_flist[j]) == disc; ++j) {
        const char type = entry_type(flop_flist[j]);
        if (type != 'S' && type != 'G' && type != 'B') continue;
        const char* path = entry_path(flop_flist[j]);
        const char* slash = std::strchr(path, '\\');
        const char* file_name = slash ? slash + 1 : path;
        const char* folder16 = type == 'S' ? "ograms16" : type == 'G' ? "ggrams16" : "bitmap16";
        char from[INSTALL_NAME_MAX], copy[INSTALL_NAME_MAX], pal[INSTALL_NAME_MAX];
        if (!picture_paths(path, file_name, folder16, from, copy, pal)) continue;
        std::unique_ptr<AheadPicture> p(new (std::nothrow) AheadPicture());
        if (!p || !guess_palette(folder16, file_name, pal, &p->targets)) continue;
        size_t size = 0;
        uint8_t* data = read_whole(from, &size);
        if (!data) continue;
        p->copy = copy;
        p->bytes.assign(data, data + size);
        const bool fits = decode_picture(data, size, &p->descriptor, &p->raster, &p->reading);
        std::free(data);
        if (!fits) continue;
        if (ahead_threads(a) < 1) return;
        std::lock_guard<std::mutex> l(a.m);
        a.queue.push_back(p.get());
        a.pictures.push_back(std::move(p));
        a.queued_more.notify_one();
    }
#else
    (void)k;
#endif
}

void forget_converted_ahead() {
#if VTP_DITHER_THREADS
    Ahead& a = ahead();
    std::unique_lock<std::mutex> l(a.m);
    for (AheadPicture* p : a.queue) p->state = AheadPicture::DONE;  // never started
    a.queue.clear();
    a.finished.wait(l, [&] { return a.running == 0; });
    a.pictures.clear();
    a.disc = 0;
#endif
}
