// A headless Screen with C: mapped, the run-time log on, and GIF files placed on C:.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/pointer.h"
#include "display/screen.h"
#include "gif_fixtures.h"
#include "platform/dos.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "core/run_log.h"
#include "support/headless_host.h"

inline std::string c_root() { return dos_host_folder(3); }

inline void start_screen(int kind) {
    start_headless_host();
    ASSERT_EQ(set_screen_mode(kind), 1);
    ASSERT_EQ(init_pointer(), 1);
    ASSERT_EQ(dos_mkdir("C:\\vantapol"), 1);
    g_log_enabled = 1;
    g_ui = {0, 15, 7, 8};
}

inline void stop_screen() {
    g_log_enabled = 0;
    free_pointer();
}

// Puts a file at C:\NAME and gives its DOS path.
inline std::string place(const std::string& name, const Bytes& bytes) {
    write_host_file(c_root() + "/" + name, bytes);
    return "C:\\" + name;
}

inline std::string run_log_text() {
    Bytes b = read_host_file(c_root() + "/vantapol/log.h");
    return std::string(b.begin(), b.end());
}

inline Bytes screen_rows(int y1, int y2) {
    Bytes out;
    for (int y = y1; y <= y2; ++y)
        for (int x = 0; x < 640; ++x) out.push_back(uint8_t(gfx_get_pixel(x, y)));
    return out;
}

inline void fill_screen_pattern() {
    for (int y = 0; y < gfx_screen_height(); ++y)
        for (int x = 0; x < 640; ++x) {
            gfx_set_colour((x * 7 + y * 3) & 255);
            gfx_set_pixel(x, y);
        }
}

// A colour table with no entry near the interface greys except where a test puts one.
inline Bytes vivid_colours(int entries) {
    Bytes c;
    for (int i = 0; i < entries; ++i) {
        c.push_back(uint8_t(255));
        c.push_back(uint8_t(i % 2 ? 40 : 0));
        c.push_back(uint8_t(i * 3));
    }
    return c;
}

inline Bytes gif_with_colours(int w, int h, const Bytes& pixels, const Bytes& colours, bool laced = false) {
    GifBuild b;
    b.width = w;
    b.height = h;
    b.colours = colours;
    Bytes g = gif_header(b);
    Bytes image = gif_image(w, h, pixels, laced);
    g.insert(g.end(), image.begin(), image.end());
    g.push_back(0x3B);
    return g;
}
