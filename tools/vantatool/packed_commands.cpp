// pack, unpack: the installer's packed files.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "installer/packed_file.h"
#include "platform/dos.h"
#include "tools/vantatool/commands.h"

namespace {

// Packs or unpacks one file by reading the whole input into memory, running the installer's
// routine on it and writing the result out. Both commands read through read_whole, which fails on
// a negative size or a short read but accepts an empty file, so pack has to test for emptiness
// itself. Errors are reported through fail, whose 1 becomes the exit status, wrong arguments
// included.
bool read_whole(const char* path, std::vector<uint8_t>* bytes) {
    DosFile* f = dos_open_host(path, "rb");
    if (!f) return false;
    long size = dos_file_size(f);
    bytes->assign(size_t(size > 0 ? size : 0), 0);
    size_t got = bytes->empty() ? 0 : dos_read(bytes->data(), 1, bytes->size(), f);
    dos_close(f);
    return size >= 0 && got == bytes->size();
}

int fail(const char* what, const char* path) {
    std::fprintf(stderr, "vantatool: %s %s\n", what, path);
    return 1;
}

int pack(int argc, char** argv) {
    if (argc != 3) return fail("usage: pack IN OUT;", "wrong arguments");
    std::vector<uint8_t> bytes;
    if (!read_whole(argv[1], &bytes)) return fail("cannot read", argv[1]);
    // The installer refuses a size field of 0: an empty file has no packed form.
    if (bytes.empty()) return fail("nothing to pack in the empty file", argv[1]);
    DosFile* out = dos_open_host(argv[2], "wb");
    if (!out) return fail("cannot create", argv[2]);
    int ok = write_packed_file(bytes.data(), long(bytes.size()), out);
    // The close stands first in the condition so that it happens even when packing failed; a close
    // that fails counts as a failed write.
    if (dos_close(out) != 0 || !ok) return fail("cannot write", argv[2]);
    return 0;
}

int unpack(int argc, char** argv) {
    if (argc != 3) return fail("usage: unpack IN OUT;", "wrong arguments");
    std::vector<uint8_t> packed;
    if (!read_whole(argv[1], &packed)) return fail("cannot read", argv[1]);
    uint8_t* bytes = nullptr;
    long count = 0;
    // The unpacked data comes back in a buffer that this function releases with std::free after
    // writing it.
    int result = unpack_bytes(packed.data(), packed.size(), &bytes, &count, nullptr);
    if (result == PACKED_BAD_SIZE) return fail("the size field is 0, negative or beyond the data in", argv[1]);
    if (result == PACKED_NO_MEMORY) return fail("no memory for", argv[1]);
    if (result != PACKED_OK) return fail("damaged packed data in", argv[1]);
    DosFile* out = dos_open_host(argv[2], "wb");
    // With no output file nothing is written and put stays 0. The buffer is freed before either
    // failure is reported, so both error returns can leave directly.
    size_t put = out ? dos_write(bytes, 1, size_t(count), out) : 0;
    std::free(bytes);
    if (!out) return fail("cannot create", argv[2]);
    // The element size is 1, so put is a byte count and a short write shows as a difference from
    // count.
    if (dos_close(out) != 0 || put != size_t(count)) return fail("cannot write", argv[2]);
    return 0;
}

}  // namespace

extern const VantatoolCommand kPackedCommands[] = {
    {"pack", "IN OUT", "packs a file as the installer's floppies hold it (\"vantapol.~xe\")", pack},
    {"unpack", "IN OUT", "unpacks an installer's packed file", unpack},
    {nullptr, nullptr, nullptr, nullptr},
};
