// vtp_kit OUTDIR [--previews DIR] [--floppies DIR]: makes the title disc in OUTDIR/VANTAPOL.
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/animations.h"
#include "kit/disc.h"
#include "kit/gallery.h"
#include "kit/game_titles.h"
#include "kit/help_file.h"
#include "kit/library.h"
#include "kit/media.h"
#include "kit/menus.h"
#include "kit/songs.h"
#include "kit/text.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: vtp_kit OUTDIR [--previews DIR] [--floppies DIR]\n");
        return 2;
    }
    disc_set_root(argv[1]);
    for (int i = 2; i + 1 < argc; ++i)
        if (strcmp(argv[i], "--previews") == 0) disc_set_preview_dir(argv[i + 1]);
        else if (strcmp(argv[i], "--floppies") == 0) media_set_floppy_dir(argv[i + 1]);
    int ok = 1;
    ok &= make_library_backgrounds(nullptr);
    ok &= make_library_packs();
    ok &= make_menus();
    ok &= make_gallery();
    ok &= make_animations();
    ok &= make_songs();
    ok &= make_game_titles();
    ok &= make_help_file();
    ok &= make_media();  // last: the floppies are packed from the disc's files
    font_close_all();
    if (!ok) {
        fprintf(stderr, "vtp_kit: the disc is incomplete\n");
        return 1;
    }
    return 0;
}
