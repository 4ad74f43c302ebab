/*
 * Runs the install program and the title without a display inside a temporary folder, and reads
 * back the screens they draw. A test joins script fragments into one text; install() or vantapol()
 * writes it to a file and starts the program with a host folder mapped as drive C:, and shot()
 * loads a picture the script saved by name. Both programs share that C: folder, so the title finds
 * what an earlier install() put there. Expected colours pass through shown(), so they can be
 * compared directly with a shot's pixels.
 */
#include "install_fixture.h"

#include <gtest/gtest.h>

#include "pictures/gif_reader.h"
#include "platform/font8x8.h"
#include "support/headless_host.h"

const char kChooseVga[] = "wait 200\nclick 220 315\nwait 500\nmove 639 479\n";
const char kChooseSvga[] = "wait 200\nclick 220 365\nwait 500\nmove 639 479\n";
const char kCancel[] = "click 240 460\nwait 500\nmove 639 479\n";
const char kInstall[] = "click 400 460\nwait 500\nmove 639 479\n";

std::string click_at(int x, int y, int wait_ms) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait " + std::to_string(wait_ms) +
           "\nmove 639 479\n";
}

// Keeps the top six bits of each channel and refills the low two from the highest of them, as a
// six-bit palette would show it: 160 becomes 40, then 160 | 2 = 162, while 255 stays 255.
Colour shown(int r, int g, int b) {
    auto six = [](int c) { return ((c >> 2) << 2) | ((c >> 2) >> 4); };
    return Colour{six(r), six(g), six(b)};
}

const Colour kBlack = shown(0, 0, 0), kWhite = shown(255, 255, 255), kLightGrey = shown(160, 160, 160),
             kDarkGrey = shown(80, 80, 80);

std::string cd_image() { return std::string(VTP_BINARY_DIR) + "/disc"; }
std::string floppy_image(int disc) { return std::string(VTP_BINARY_DIR) + "/floppies/disc" + std::to_string(disc); }

Colour Screenshot::at(int x, int y) const {
    size_t i = (size_t(y) * width + x) * 3;
    return Colour{rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Only lit glyph pixels are compared, so the ground behind the text is not checked. The point (x,
// y) is the top left of the first character, and bit 0x80 is the leftmost column.
bool text_at(const Screenshot& s, const std::string& text, int x, int y, Colour ink) {
    if (!s.ok()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if ((kFont8x8[(unsigned char)text[i]][row] & (0x80 >> col)) && !(s.at(x + 8 * int(i) + col, y + row) == ink))
                    return false;
    return true;
}

bool pressed_at(const Screenshot& s, int x, int y) { return s.ok() && s.at(x + 3, y + 1) == kDarkGrey; }

InstallRun::InstallRun(const char* tag) {
    root = make_temp_folder(tag);
    c = root + "/C";
    shots = root + "/shots";
    make_folders(c);
    make_folders(shots);
}

RunResult InstallRun::install(const std::string& script, const std::vector<std::string>& args) {
    RunResult result;
#ifdef VTP_BIN_vtp_install
    const std::string script_path = root + "/install-script.txt";
    write_bytes(script_path, script);
    std::vector<std::string> all = {VTP_BIN_vtp_install, "--headless", "--script=" + script_path, "--shots=" + shots,
                                    "--drive=C:" + c};
    bool maps_d = false;
    // The standard disc goes in as D: unless the caller maps that drive itself; vantapol() adds no
    // such default.
    for (const std::string& a : args) maps_d = maps_d || a.rfind("--drive=D:", 0) == 0;
    if (!maps_d) all.push_back("--drive=D:" + cd_image());
    all.insert(all.end(), args.begin(), args.end());
    result = run_program(all, root);
#else
    (void)script;
    (void)args;
    ADD_FAILURE() << "the install binary is not built";
#endif
    return result;
}

RunResult InstallRun::vantapol(const std::string& script, const std::vector<std::string>& args) {
    RunResult result;
#ifdef VTP_BIN_vantapol
    const std::string script_path = root + "/title-script.txt";
    write_bytes(script_path, script);
    std::vector<std::string> all = {VTP_BIN_vantapol, "--headless", "--no-sound", "--script=" + script_path,
                                    "--shots=" + shots, "--drive=C:" + c};
    all.insert(all.end(), args.begin(), args.end());
    result = run_program(all, root);
#else
    (void)script;
    (void)args;
    ADD_FAILURE() << "the vantapol binary is not built";
#endif
    return result;
}

std::string InstallRun::small_cd() const {
    const std::string disc = root + "/SMALLCD";
    make_folders(disc + "/VANTAPOL/bitmaps");
    write_bytes(disc + "/VANTAPOL/bitmaps/insttitl.gif", read_bytes(cd_image() + "/VANTAPOL/bitmaps/insttitl.gif"));
    return disc;
}

Screenshot InstallRun::shot(const std::string& name) const {
    Screenshot s;
    EXPECT_TRUE(read_png_rgb(shots + "/" + name + ".png", &s.width, &s.height, &s.rgb)) << name;
    return s;
}

namespace {

// Rows outside the height taken from the header are dropped, which keeps the copy within the pixel
// buffer.
int collect_row(GifDescriptor* d, const uint8_t* pixels, int row) {
    auto* out = static_cast<GifPicture*>(d->sink_target);
    if (row >= 0 && row < out->height) std::copy(pixels, pixels + out->width, out->pixels.begin() + long(row) * out->width);
    return 0;
}

}  // namespace

GifPicture read_gif_file(const std::string& host_path) {
    GifPicture p;
    const std::string bytes = read_bytes(host_path);
    if (bytes.size() < 13) return p;
    // Sizes from the header, then the rows; the first image is the picture.
    p.width = (unsigned char)bytes[6] | (unsigned char)bytes[7] << 8;
    // GIF stores sizes low byte first: E0 01 is 224 + 256 = 480.
    p.height = (unsigned char)bytes[8] | (unsigned char)bytes[9] << 8;
    // The buffer needs its full size before decoding, because collect_row writes straight into it.
    p.pixels.assign(size_t(p.width) * p.height, 0);
    // One global descriptor serves every read, so the colour table is copied into the result
    // before returning, and sink_target points at a local that is meant for this one read.
    GifDescriptor* d = &g_gif_memory;
    d->extension_handler = skip_gif_extension;
    d->line_sink = collect_row;
    d->sink_target = &p;
    p.result = read_gif_memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), d);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) p.colours[i][k] = d->colour_table[i][k];
    return p;
}
