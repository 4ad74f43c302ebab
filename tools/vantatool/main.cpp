// vantatool: the title's command-line companion.
#include <cstdio>
#include <cstring>

#include "tools/vantatool/commands.h"

// Help and dispatch both walk these tables in this order, stopping in each at the entry whose name
// is null, so a table without that entry would be read past its end. If two entries share a name,
// the earlier one runs.
static const VantatoolCommand* const kFamilies[] = {kPictureCommands, kEngineCommands, kPackedCommands,
                                                    kMusicCommands, kAnimationCommands};

static void print_help() {
    std::printf("usage: vantatool COMMAND [ARGS] | vantatool --help | vantatool --version\n\ncommands:\n");
    for (const VantatoolCommand* family : kFamilies)
        for (const VantatoolCommand* c = family; c->name; ++c)
            std::printf("  %s %s\n      %s\n", c->name, c->usage, c->summary);
}

#ifndef VTP_VERSION
// Used when the build defines no version; a replacement must also be a string, since it is printed
// with %s.
#define VTP_VERSION "0"
#endif

int main(int argc, char** argv) {
    if (argc >= 2 && !std::strcmp(argv[1], "--version")) {
        std::printf("vantatool (Vantapolis) %s\n", VTP_VERSION);
        return 0;
    }
    // The count is tested first so that argv[1] is not compared when no command was given.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        print_help();
        // Help that was asked for succeeds; a bare call prints the same text but exits 2, like an
        // unknown command.
        return argc < 2 ? 2 : 0;
    }
    // The command sees its own name as argv[0]: "vantatool song2wav a.sng b.wav" has argc 4 here
    // and reaches song2wav with 3. Its return value becomes the exit status.
    for (const VantatoolCommand* family : kFamilies)
        for (const VantatoolCommand* c = family; c->name; ++c)
            if (!std::strcmp(argv[1], c->name)) return c->run(argc - 1, argv + 1);
    std::fprintf(stderr, "vantatool: unknown command '%s' (try --help)\n", argv[1]);
    return 2;
}
