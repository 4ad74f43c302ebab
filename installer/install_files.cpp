// Copying, appending and unpacking the manifest's files, and waiting for floppy discs.
#include "installer/install_files.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "display/pointer.h"
#include "display/screen.h"
#include "display/widgets.h"
#include "installer/install_choices.h"
#include "installer/manifest.h"
#include "installer/media_sums.h"
#include "installer/packed_file.h"
#include "installer/run_installation.h"
#include "platform/dos.h"
#include "core/run_log.h"

// Puts files on the destination one at a time, by copying in pieces, appending a second part or
// decoding a packed file, and keeps the message and progress bars current meanwhile.
// g_install_paths supplies the drives, the base paths and the entry counts, so it has to be filled
// in before the functions here run. Both routes, copying and unpacking, check what they read
// against the medium's checksum list. Copying and unpacking return 1 on success and 0 on failure,
// while waiting for a disc ends only when the disc is there.
InstallPaths g_install_paths;

namespace {

const long PIECE = COPY_BUFFER_BYTES;

// Drive and folder are process-wide state that to_dest_folder changes too, so copy_pieces calls
// one of the two before each open in its loop.
void to_source_folder() {
    dos_set_drive(g_install_paths.source_drive);
    dos_chdir("\\vantapol");
}

void to_dest_folder() {
    dos_set_drive(g_install_paths.dest_drive);
    dos_chdir(g_install_paths.dest_path);
}

// The size comes from seeking to the end; -1 stands for a file that cannot be opened or measured,
// which keeps it apart from an empty file's 0.
long file_size_of(const char* path) {
    DosFile* f = dos_open(path, "rb");
    if (!f) return -1;
    long size = dos_seek(f, 0, SEEK_END) == 0 ? dos_tell(f) : -1;
    dos_close(f);
    return size;
}

int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// A file read from the medium against the medium's checksum list: 0 when the list gives it
// other bytes. A medium without a list, a file it does not name and a file read from anywhere
// else pass, as every medium did before the lists.
int as_listed(const char* from, uint32_t crc, long size) {
    const char* base = g_install_paths.source_base;
    size_t n = 0;
    while (base[n] && from[n] && upper((unsigned char)base[n]) == upper((unsigned char)from[n])) ++n;
    // Stopping before the end of the base means the file lies elsewhere and passes. Otherwise from
    // + n is the name the list is searched for: with base "d:\" and from "D:\data\a.bin", n is 3
    // and the name is "data\a.bin".
    if (base[n]) return 1;
    char list_path[INSTALL_NAME_MAX];
    if (std::snprintf(list_path, sizeof list_path, "%s%s", base, MEDIA_SUMS_FILE) >= int(sizeof list_path)) return 1;
    std::vector<unsigned char> list;
    if (!dos_read_file(list_path, MEDIA_SUMS_MAX_BYTES, &list)) return 1;
    uint32_t want_crc = 0;
    long want_size = 0;
    if (!media_sums_find(list.data(), list.size(), from + n, &want_crc, &want_size)) return 1;
    if (want_crc == crc && want_size == size) return 1;
    log_message("'%s' differs from %s...\n", from, MEDIA_SUMS_FILE);
    return 0;
}

// Piece by piece through the one copy buffer; both files are opened and closed for every
// piece, each an independent DOS operation. first_mode "wb" starts the destination afresh.
int copy_pieces(const char* from, const char* to, const char* first_mode) {
    const long size = file_size_of(from);
    if (size < 0 || !g_copy_buffer) return 0;
    set_pen(PEN_REPLACE, g_ui.black);
    long done = 0;
    uint32_t crc = 0;
    const char* mode = first_mode;
    // The test comes last so that an empty file still gets one round, which creates the
    // destination with nothing in it. With 20000 bytes the pieces are 8192, 8192 and 3616, and the
    // bar shows 40, 81 and 100.
    do {
        const long piece = size - done < PIECE ? size - done : PIECE;
        to_source_folder();
        DosFile* in = dos_open(from, "rb");
        if (!in) return 0;
        size_t got = dos_seek(in, done, SEEK_SET) == 0 ? dos_read(g_copy_buffer, 1, size_t(piece), in) : 0;
        dos_close(in);
        // A piece that does not arrive whole fails the copy instead of leaving a gap.
        if (got != size_t(piece)) return 0;
        // The running value goes back in with each piece, so at the end it covers the whole source
        // file, as the list's entry does.
        crc = media_crc32(crc, g_copy_buffer, got);
        to_dest_folder();
        DosFile* out = dos_open(to, mode);
        if (!out) return 0;
        size_t put = dos_write(g_copy_buffer, 1, size_t(piece), out);
        if (dos_close(out) != 0 || put != size_t(piece)) return 0;
        // From the second piece on the destination must be appended to; keeping "wb" would cut it
        // back to nothing each time.
        mode = "ab";
        done += piece;
        show_file_progress(size ? int(done * 100 / size) : 100);
    } while (done < size);
    // A damaged source is not left installed.
    if (!as_listed(from, crc, size)) {
        // When appending, this removes the part copied earlier as well, since both are one file by
        // now.
        dos_remove(to);
        return 0;
    }
    return 1;
}

// 0 when the joined path does not fit: snprintf returns the full length, which then is at least
// size.
int join(char* out, size_t size, const char* base, const char* path) {
    return std::snprintf(out, size, "%s%s", base, path) < int(size);
}

// Decodes the packed file into memory and stores it at dest_base + path.
int unpack_from(const char* packed_path, const char* path) {
    DosFile* f = dos_open(packed_path, "rb");
    if (!f) return 0;
    long size = dos_file_size(f);
    // A file shorter than the packed header gets no buffer and so fails in the check below,
    // together with short reads.
    uint8_t* data = size >= PACKED_HEADER_BYTES ? static_cast<uint8_t*>(std::malloc(size_t(size))) : nullptr;
    size_t got = data ? dos_read(data, 1, size_t(size), f) : 0;
    dos_close(f);
    // The checksum is taken over the packed bytes, before decoding; the null test has to stay
    // first.
    if (!data || got != size_t(size) || !as_listed(packed_path, media_crc32(0, data, got), size)) {
        std::free(data);
        return 0;
    }
    clear_file_progress();
    uint8_t* bytes = nullptr;
    long count = 0;
    int result = unpack_bytes(data, got, &bytes, &count, show_file_progress);
    std::free(data);
    if (result != PACKED_OK) return 0;

    dos_set_drive(g_install_paths.dest_drive);
    char target[INSTALL_NAME_MAX];
    char text[INSTALL_NAME_MAX + 16];
    std::snprintf(text, sizeof text, "Storing '%s'...", path);
    set_pen(PEN_REPLACE, g_ui.light_grey);
    show_install_message(text);
    clear_file_progress();
    int ok = join(target, sizeof target, g_install_paths.dest_base, path);
    DosFile* out = ok ? dos_open(target, "wb") : nullptr;
    // Covers both a target path that was too long and a file that could not be opened.
    ok = out != nullptr;
    for (long done = 0; ok && done < count;) {
        const long piece = count - done < PIECE ? count - done : PIECE;
        ok = dos_write(bytes + done, 1, size_t(piece), out) == size_t(piece);
        done += piece;
        show_file_progress(int(done * 100 / count));
    }
    // A failed close makes the whole store fail, even when each piece was written.
    if (out && dos_close(out) != 0) ok = 0;
    std::free(bytes);
    return ok;
}

}  // namespace

int copy_file_pieces(const char* from, const char* to) { return copy_pieces(from, to, "wb"); }

// format takes exactly one %s, filled with path. The total bar shows entries before this one:
// entry 3 of 12 gives 25. entries must not be 0, as it divides.
void start_file_operation(const char* format, const char* path) {
    char text[INSTALL_NAME_MAX + 32];
    std::snprintf(text, sizeof text, format, path);
    set_pen(PEN_REPLACE, g_ui.light_grey);
    show_install_message(text);
    clear_file_progress();
    show_file_progress(0);
    show_total_progress(g_install_paths.entry * 100 / g_install_paths.entries);
}

int copy_entry(const char* path) {
    start_file_operation("Copying '%s'...", path);
    char from[INSTALL_NAME_MAX], to[INSTALL_NAME_MAX];
    if (!join(from, sizeof from, g_install_paths.source_base, path) ||
        !join(to, sizeof to, g_install_paths.dest_base, path))
        return 0;
    return copy_pieces(from, to, "wb");
}

// Expects the first part at the destination already, from copy_entry with the same path: "a.dat"
// is extended with the medium's "a.dat.pt2".
int append_part(const char* path) {
    start_file_operation("Copying '%s'...", path);
    char from[INSTALL_NAME_MAX], to[INSTALL_NAME_MAX];
    if (std::snprintf(from, sizeof from, "%s%s.pt2", g_install_paths.source_base, path) >= int(sizeof from) ||
        !join(to, sizeof to, g_install_paths.dest_base, path))
        return 0;
    return copy_pieces(from, to, "ab");
}

int unpack_entry(const char* path) {
    start_file_operation("Unpacking '%s'...", path);
    char packed[INSTALL_NAME_MAX], from[INSTALL_NAME_MAX];
    packed_name(path, packed, sizeof packed);
    if (!join(from, sizeof from, g_install_paths.source_base, packed)) return 0;
    dos_set_drive(g_install_paths.source_drive);
    return unpack_from(from, path);
}

// Differs from unpack_entry in reading the packed file from the destination, where it must have
// been put before; it is not removed here.
int unpack_in_place(const char* path) {
    start_file_operation("Unpacking '%s'...", path);
    char packed[INSTALL_NAME_MAX], from[INSTALL_NAME_MAX];
    packed_name(path, packed, sizeof packed);
    if (!join(from, sizeof from, g_install_paths.dest_base, packed)) return 0;
    dos_set_drive(g_install_paths.dest_drive);
    return unpack_from(from, path);
}

int wait_for_disc(int disc) {
    char ids[INSTALL_NAME_MAX];
    std::snprintf(ids, sizeof ids, "%sdisc_%d.ids", g_install_paths.source_base, disc);
    for (;;) {
        // Selected anew on each round, so that the folder is looked up on the disc now in the
        // drive.
        to_source_folder();
        set_pen(PEN_REPLACE, g_ui.light_grey);
        if (DosFile* f = dos_open(ids, "rb")) {
            dos_close(f);
            fill_rect(108, 318, 532, 330);
            return 1;
        }
        fill_rect(108, 318, 532, 330);
        char prompt[64];
        std::snprintf(prompt, sizeof prompt, "Please insert disc #%d and click mouse", disc);
        draw_centred_text(prompt, 320);
        wait_click();
    }
}
