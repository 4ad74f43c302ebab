// vantatool's stereogram toolkit run as the program: render's two methods, reveal's new inputs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/screen.h"
#include "pictures/gif_writer.h"
#include "platform/dos.h"
#include "support/headless_host.h"
#include "support/host_files.h"
#include "tools/stereo/picture_files.h"
#include "tools/stereo/png_io.h"

#ifdef VTP_BIN_vantatool

namespace {

// What a test sees of one run of the tool: its exit status and what it wrote as errors. Files it
// made are read back from the test's folder.
struct ToolRun {
    int status;
    std::string err;
};

// Gives each test a new temporary folder that already holds tile.btm. Tests name files without a
// path: run() and at() both place them in that folder, so a file written through one is found by
// the other.
struct VantatoolStereo : ::testing::Test {
    std::string folder;
    void SetUp() override {
        folder = make_temp_folder("vantatool-stereo");
        // A 256-colour tile of random dots, in the title's ".btm" layout.
        std::string btm(4 + 768 + 6 + 6000, '\0');
        // A fixed seed makes the same tile on every run. The lambda holds the seed by reference,
        // so palette and pixels take successive values of one sequence; unsigned overflow wraps,
        // and the shift keeps the top byte, 0 to 255.
        uint32_t seed = 11;
        auto random = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
        for (int i = 0; i < 768; ++i) btm[4 + i] = char(random());
        // 120 x 50 is the 6000 pixel bytes that start at 778, after 4 + 768 + 6 bytes. The bytes
        // not set here keep the zeros the string was filled with.
        btm[772] = 120, btm[774] = 50;
        for (int i = 0; i < 6000; ++i) btm[778 + i] = char(random());
        write_bytes(at("tile.btm"), btm);
    }
    std::string at(const std::string& name) const { return folder + "/" + name; }
    // Splits the arguments at spaces and runs the tool. "render d.png o.png --dots" becomes the
    // program, render, the folder's d.png and o.png, then --dots. There is no quoting, so a name
    // or value cannot contain a space.
    ToolRun run(const std::string& arguments) const {
        std::vector<std::string> args = {VTP_BIN_vantatool};
        for (size_t a = 0, b; a < arguments.size(); a = b + 1) {
            b = arguments.find(' ', a);
            if (b == std::string::npos) b = arguments.size();
            // Names are the folder's; options take their values after "=".
            const std::string word = arguments.substr(a, b - a);
            // Empty words from doubled spaces are dropped, which also keeps word[0] on a real
            // character. While args holds only the program, the word is the command and must not
            // get the folder in front.
            if (b > a) args.push_back(word[0] == '-' || args.size() == 1 ? word : at(word));
        }
        const RunResult r = run_program(args, folder);
        return ToolRun{r.status, r.err};
    }
    void write_png16(const std::string& name, int w, int h, const std::vector<uint16_t>& v) const {
        const std::vector<uint8_t> png = encode_png_grey16(v.data(), w, h);
        write_bytes(at(name), std::string(png.begin(), png.end()));
    }
    // A function that returns a value cannot use ASSERT, so a failed load is recorded and the test
    // goes on with whatever the picture holds.
    IndexedPicture load(const std::string& name) const {
        IndexedPicture p;
        std::string error;
        EXPECT_EQ(load_indexed_picture(at(name).c_str(), &p, &error), 1) << error;
        return p;
    }
};

// Depth values 0..63 (a ramp, a plateau), as a GIF and as the same depth in a 16-bit PNG.
std::vector<uint8_t> classic_depth() {
    std::vector<uint8_t> v(300 * 200);
    // The ramp reaches at most 299 / 10 + 199 / 20 = 29 + 9 = 38, so the plateau at 63 stands well
    // clear of it everywhere.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) v[y * 300 + x] = uint8_t(x >= 150 && y >= 40 && y < 180 ? 63 : x / 10 + y / 20);
    return v;
}

// One scene is rendered by four commands that differ only in method option, depth file or output
// type, and all must give the same picture.
TEST_F(VantatoolStereo, ClassicStaysTheDefaultAndTakesPngDepth) {
    const std::vector<uint8_t> v = classic_depth();
    Palette grey{};
    // Each grey equals its index, so the GIF's colours and its pixel values say the same depth.
    for (int i = 0; i < 256; ++i) grey.rgb[i][0] = grey.rgb[i][1] = grey.rgb[i][2] = i;
    DosFile* f = dos_open_host(at("depth.gif").c_str(), "wb");
    static GifEncoder encoder;
    // The static encoder stays off the stack but outlives the test, so it is put back to its
    // initial state before use.
    encoder = GifEncoder{};
    ASSERT_EQ(write_gif_file(&encoder, v.data(), grey, 300, 200, f), 1);
    dos_close(f);
    std::vector<uint16_t> v16(v.size());
    // Dividing by 1024 gives the classic value back: 38 becomes 39912, and 39912 / 1024 is 38
    // again. The 1000 puts each value just under the next step, where rounding up would show, and
    // 63 becomes 65512, still within 16 bits.
    for (size_t i = 0; i < v.size(); ++i) v16[i] = uint16_t(v[i] * 1024 + 1000);
    write_png16("depth.png", 300, 200, v16);

    ASSERT_EQ(run("render depth.gif tile.btm plain.bmp").status, 0);
    ASSERT_EQ(run("render depth.gif tile.btm classic.bmp --method=classic").status, 0);
    ASSERT_EQ(run("render depth.png tile.btm from-png.bmp").status, 0);
    ASSERT_EQ(run("render depth.gif tile.btm plain.png").status, 0);
    const std::string plain = read_bytes(at("plain.bmp"));
    EXPECT_EQ(read_bytes(at("classic.bmp")), plain);
    EXPECT_EQ(read_bytes(at("from-png.bmp")), plain);
    const IndexedPicture bmp = load("plain.bmp"), png = load("plain.png");
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.pixels.size(), bmp.pixels.size());
    // Colours are compared through each file's own palette, so the two formats may number them
    // differently.
    for (size_t i = 0; i < png.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(png.palette.rgb[png.pixels[i]][c], bmp.palette.rgb[bmp.pixels[i]][c]) << i;

    // One column over the limit with a height well inside it, so the width alone must cause the
    // refusal.
    std::vector<uint16_t> big(521 * 10, 0);
    write_png16("big.png", 521, 10, big);
    const ToolRun r = run("render big.png tile.btm out.bmp");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("at most 520 x 446"), std::string::npos) << r.err;
}

// A plateau in a picture wider than the title's, over dots and over a texture of its own size.
TEST_F(VantatoolStereo, SymmetricRendersAnySizeAndRevealReadsItBack) {
    const int w = 900, h = 300;
    std::vector<uint16_t> depth(w * h, 0);
    for (int y = 100; y < 200; ++y)
        for (int x = 400; x < 600; ++x) depth[y * w + x] = 65535;
    write_png16("plateau.png", w, h, depth);
    // A texture 130 x 40 of 256 colours.
    {
        IndexedPicture texture;
        texture.width = 130, texture.height = 40, texture.colours = 256;
        texture.pixels.resize(130 * 40);
        // Pixels 120 apart in a row differ by 120 * 37 = 4440, which is 88 modulo 256. The texture
        // has no repeat of its own at 120, so one found in the render comes from the depth.
        for (int i = 0; i < 130 * 40; ++i) texture.pixels[i] = uint8_t((i * 37) & 255);
        // Red alone tells all 256 entries apart, so equal colours mean equal texture values.
        for (int i = 0; i < 256; ++i) texture.palette.rgb[i][0] = i, texture.palette.rgb[i][1] = 255 - i;
        std::string error;
        ASSERT_EQ(save_indexed_picture(at("texture.png").c_str(), texture, &error), 1) << error;
    }
    ASSERT_EQ(run("render plateau.png dots.png --method=symmetric --dots --seed=5").status, 0);
    ASSERT_EQ(run("render plateau.png texture.png tex.bmp --method=symmetric --oversample=1").status, 0);
    const IndexedPicture dots = load("dots.png"), tex = load("tex.bmp");
    ASSERT_EQ(dots.width, w);
    ASSERT_EQ(dots.height, h);
    ASSERT_EQ(tex.width, w);
    std::set<int> colours(dots.pixels.begin(), dots.pixels.end());
    // --dots with no number means two colours.
    EXPECT_EQ(colours.size(), 2u);
    // Far from the plateau both repeat every 120 pixels.
    for (const IndexedPicture* p : {&dots, &tex})
        for (int y = 0; y < h; y += 50)
            for (int x = 120; x < 300; ++x) ASSERT_EQ(p->pixels[y * w + x], p->pixels[y * w + x - 120]) << x << "," << y;
    // The first repeat is the texture's first 120 columns.
    const IndexedPicture texture = load("texture.png");
    // Row 0 lies above the plateau, so only the far plane's separation acts here; the texture's
    // last 10 of 130 columns go unused.
    for (int x = 0; x < 120; ++x)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(tex.palette.rgb[tex.pixels[x]][c], texture.palette.rgb[texture.pixels[x]][c]) << x;

    ASSERT_EQ(run("render plateau.png rich.png --method=symmetric --dots=256").status, 0);
    ASSERT_EQ(run("reveal rich.png revealed.png").status, 0);
    // The number of threads must not change a single byte of the result.
    ASSERT_EQ(run("reveal rich.png one.png --threads=1").status, 0);
    EXPECT_EQ(read_bytes(at("revealed.png")), read_bytes(at("one.png")));
    ASSERT_EQ(run("reveal rich.png fine.bmp --sub-pixel").status, 0);
    const IndexedPicture revealed = load("revealed.png"), fine = load("fine.bmp");
    ASSERT_EQ(revealed.width, w);
    auto grey = [](const IndexedPicture& p, int x, int y) { return p.palette.rgb[p.pixels[y * p.width + x]][0]; };
    // Looking left, the plateau shows half a separation (48) to the right of where it lies.
    for (const IndexedPicture* p : {&revealed, &fine}) {
        // The plateau's columns 400 to 599 appear at 448 to 647, so column 540 is on it in row
        // 150. Nearer is brighter; row 250 is below the plateau, and the last two points are both
        // on the far plane.
        EXPECT_GT(grey(*p, 540, 150), grey(*p, 300, 150));
        EXPECT_GT(grey(*p, 540, 150), grey(*p, 540, 250));
        EXPECT_EQ(grey(*p, 300, 150), grey(*p, 800, 50));
    }
}

// A cross-eyed picture is read the right way round with no options, says so with --verbose,
// and comes out inverted only when --wall insists; --cross gives what the finding gave.
TEST_F(VantatoolStereo, RevealFindsACrossEyedPicture) {
    const int w = 900, h = 300;
    std::vector<uint16_t> depth(w * h, 0);
    for (int y = 100; y < 200; ++y)
        for (int x = 400; x < 600; ++x) depth[y * w + x] = 65535;
    write_png16("plateau.png", w, h, depth);
    ASSERT_EQ(run("render plateau.png cross.png --method=symmetric --dots=256 --cross").status, 0);
    // No viewing option is given, so the tool must tell from the picture itself; the messages
    // checked next show that it did.
    const ToolRun found = run("reveal cross.png found.png --verbose");
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.err.find("read cross-eyed"), std::string::npos) << found.err;
    EXPECT_NE(found.err.find("from the picture's repeats"), std::string::npos) << found.err;
    ASSERT_EQ(run("reveal cross.png given.png --cross").status, 0);
    ASSERT_EQ(run("reveal cross.png wall.png --wall").status, 0);
    EXPECT_EQ(read_bytes(at("found.png")), read_bytes(at("given.png")));
    auto grey = [](const IndexedPicture& p, int x, int y) { return p.palette.rgb[p.pixels[y * p.width + x]][0]; };
    const IndexedPicture right = load("found.png"), inverted = load("wall.png");
    // Column 540 also lies on the plateau here, so a correct reading is brighter there than on the
    // far plane beside and below it.
    EXPECT_GT(grey(right, 540, 150), grey(right, 300, 150));
    EXPECT_GT(grey(right, 540, 150), grey(right, 540, 250));
    // Crossing gives near points the longer separation, which a wall-eyed reading takes for
    // farther, so the plateau comes out darker than its surroundings.
    EXPECT_LT(grey(inverted, 540, 150), grey(inverted, 300, 150));
    const ToolRun wall = run("reveal cross.png wall.png --wall --verbose");
    EXPECT_NE(wall.err.find("read wall-eyed, as asked"), std::string::npos) << wall.err;
}

// Runs a table of commands and checks status and message together: 2 for a command line the tool
// rejects, 1 for a file it cannot use.
TEST_F(VantatoolStereo, RefusesWhatItCannotUse) {
    write_png16("d.png", 200, 20, std::vector<uint16_t>(200 * 20, 0));
    // The name says PNG but the bytes do not, so the refusal has to come from the content.
    write_bytes(at("text.png"), "not a picture");
    // A PNG signature and header with no image data behind them: the size limit must be reported
    // before any pixels are read.
    std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0x20, 0x01, 0, 0, 0, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0};
    write_bytes(at("huge.png"), std::string(huge.begin(), huge.end()));
    // An empty says is found in any text, so the case that succeeds is checked by its status
    // alone.
    struct Case { const char* arguments; int status; const char* says; };
    const Case cases[] = {
        {"render d.png tile.btm o.png --method=other", 2, "classic or symmetric"},
        {"render d.png o.png --method=symmetric", 2, "DEPTH, TEXTURE and OUT"},
        {"render d.png tile.btm o.png --method=symmetric --dots", 2, "no texture with --dots"},
        {"render d.png o.png --method=symmetric --dots=1", 2, "--dots"},
        {"render d.png o.png --method=symmetric --dots --oversample=0", 2, "--oversample"},
        {"render d.png o.png --method=symmetric --dots --oversample=17", 2, "--oversample"},
        {"render d.png o.png --method=symmetric --dots --dpi=5", 2, "--dpi"},
        {"render d.png o.png --method=symmetric --dots --depth-of-field=0", 2, "--depth-of-field"},
        {"render d.png o.png --method=symmetric --dots --depth-of-field=1/0", 2, "--depth-of-field"},
        {"render d.png o.png --method=symmetric --dots --eye-separation=abc", 2, "--eye-separation"},
        {"render d.png o.png --method=symmetric --dots --seed=-3", 2, "--seed"},
        {"render d.png o.png --method=symmetric --dots --sharp", 2, "unknown option"},
        {"render d.png o.gif --method=symmetric --dots", 2, ".bmp or .png"},
        {"render missing.png o.png --method=symmetric --dots", 1, "cannot open"},
        {"render text.png o.png --method=symmetric --dots", 1, "not a GIF, BMP or PNG"},
        {"render huge.png o.png --method=symmetric --dots", 1, "8192 x 8192"},
        {"render d.png text.png o.png --method=symmetric", 1, "not a GIF, BMP or PNG"},
        {"render d.png o.png --method=symmetric --dots --depth-of-field=0.5 --cross", 0, ""},
        {"reveal d.png o.png --threads=-1", 2, "--threads"},
        {"reveal text.png o.png", 1, "not an uncompressed"},
        {"reveal huge.png o.png", 1, "8192 x 8192"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.arguments);
        // EXPECT lets the remaining cases run after one fails, and the arguments in the message
        // tell which one it was.
        EXPECT_EQ(r.status, c.status) << c.arguments << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments << ": " << r.err;
    }
}

}  // namespace

#endif
