// The animation player's time per frame, as one plain program built twice: natively and with
// emcc for Chromium (tests/web/bench.js runs both). Google Benchmark is not there in the browser.
// usage: vtp_frame_time DISC_FOLDER [FRAMES]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "animation/animation_file.h"
#include "display/screen.h"
#include "platform/dos.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vtp_frame_time DISC_FOLDER [FRAMES]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (!dos_map_drive('D', argv[1]) || !set_screen_mode(SCREEN_TWO_PAGE)) {
        std::fprintf(stderr, "no disc in %s or no two-page mode\n", argv[1]);
        return 1;
    }
    static const char* const kAnimations[] = {"globe", "water", "plane"};
    double total_us = 0;
    int shown = 0;
    for (const char* name : kAnimations) {
        char path[64];
        std::snprintf(path, sizeof path, "D:\\VANTAPOL\\ANIMS\\%s.ani", name);
        reset_animation();
        if (!load_animation(path)) {
            std::fprintf(stderr, "cannot load %s\n", path);
            return 1;
        }
        for (int i = 0; i < 20; ++i) show_next_frame();  // warm
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) show_next_frame();
        total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        shown += frames;
        free_animation();
    }
    std::printf("frame_us %.2f\n", total_us / shown);
    return 0;
}
