// vtp_kit OUTDIR [--previews DIR] [--floppies DIR]: makes the title disc in OUTDIR/VANTAPOL.
// vtp_kit --icons DIR TITLE INSTALLER: the desktop's icons only.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kit/animations.h"
#include "kit/disc.h"
#include "kit/gallery.h"
#include "kit/game_titles.h"
#include "kit/help_file.h"
#include "kit/icons.h"
#include "kit/library.h"
#include "kit/media.h"
#include "kit/menus.h"
#include "kit/songs.h"
#include "kit/text.h"

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "--icons") == 0) return make_icons(argv[2], argv[3], argv[4]) ? 0 : 1;
    if (argc < 2) {
        fprintf(stderr, "usage: vtp_kit OUTDIR [--previews DIR] [--floppies DIR]\n");
        return 2;
    }
    disc_set_root(argv[1]);
    for (int i = 2; i + 1 < argc; ++i)
        if (strcmp(argv[i], "--previews") == 0) disc_set_preview_dir(argv[i + 1]);
        else if (strcmp(argv[i], "--floppies") == 0) media_set_floppy_dir(argv[i + 1]);
    // The parts write files of their own and share nothing but the fonts (which lock), so they
    // are made at once, each on its own thread; the bytes do not depend on the order.
    int (*const parts[])() = {
        [] { return make_library_backgrounds(nullptr) & make_library_packs(); },
        make_menus, make_gallery, make_animations, make_songs, make_game_titles, make_help_file,
    };
    const size_t count = sizeof parts / sizeof parts[0];
    std::vector<int> made(count, 0);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < count; ++i) workers.emplace_back([&, i] { made[i] = parts[i](); });
    for (std::thread& w : workers) w.join();
    int ok = 1;
    for (int m : made) ok &= m;
    ok &= make_media();  // last: the floppies are packed from the disc's files
    font_close_all();
    if (!ok) {
        fprintf(stderr, "vtp_kit: the disc is incomplete\n");
        return 1;
    }
    return 0;
}
