// The desktop's icons: the gallery's and the installer's emblems on the main menu's night sky,
// at the usual hicolor sizes.
#include "kit/icons.h"

#include <sys/stat.h>

#include "kit/emblems.h"
#include "kit/image.h"
#include "kit/preview.h"

namespace {

// A size listed here gives a folder and two pictures, one for each name passed to make_icons.
const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Drawn at four times the size, then averaged down so the edges come out smooth. For size 16 the
// canvas is 64 wide and the margin 64 / 10 = 6, so the emblem spans 6..57.
Image icon(const char* emblem, int size) {
    const int k = 4, big = size * k;
    Image img(big, big);
    fill(img, vertical_stops({{0.f, hex(0x2a1650)}, {float(big), hex(0x6a2c8c)}}));
    const int margin = big / 10;
    draw_emblem(img, emblem, margin, margin, big - margin - 1, big - margin - 1);
    return downsample(img, k);
}

}  // namespace

int make_icons(const std::string& folder, const std::string& title_name, const std::string& installer_name) {
    int ok = 1;
    for (int size : kSizes) {
        const std::string sized = folder + "/" + std::to_string(size) + "x" + std::to_string(size);
        const std::string dir = sized + "/apps";
        // mkdir makes one level per call, so parents come first. Its result is ignored, so a
        // folder that already exists does no harm.
        mkdir(folder.c_str(), 0755);
        mkdir(sized.c_str(), 0755);
        mkdir(dir.c_str(), 0755);
        ok &= write_png(dir + "/" + title_name + ".png", icon("gallery", size));
        ok &= write_png(dir + "/" + installer_name + ".png", icon("gears", size));
    }
    return ok;
}
