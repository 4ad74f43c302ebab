// Whole installations from the kit's media, then the title started in the installed folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "display/screen.h"
#include "install_fixture.h"
#include "installer/dither_to_palette.h"
#include "installer/manifest.h"
#include "installer/pal_file.h"

namespace {

// The virtual clock is cheap: each disc gets far more time than it needs, and the prompt waits.
const char kDiscTime[] = "wait 240000\n";

std::string floppy_script(const std::string& floppies, const char* display) {
    std::string s = std::string(display) + kInstall;
    for (int disc = 2; disc <= FLOPPY_DISCS; ++disc) {
        s += kDiscTime;
        if (disc == 2) s += "shot prompt\n";
        s += "mount A " + floppies + "/disc" + std::to_string(disc) + "\nclick 320 240\n";
    }
    return s + kDiscTime + "shot installed\nclick 320 240\nwait 500\n";
}

// Share of the pixels in rows y1..y2 that show the picture's colours (centred as the loaders put it).
double picture_match(const Screenshot& s, const GifPicture& p, int y1, int y2) {
    if (!s.ok() || p.result != 0) return 0;
    const int left = 320 - p.width / 2;
    long same = 0, all = 0;
    for (int y = y1; y <= y2 && y < p.height; ++y)
        for (int x = 0; x < p.width; ++x, ++all) {
            const int* c = p.colours[p.pixels[size_t(y) * p.width + x]];
            same += s.at(left + x, y) == shown(c[0], c[1], c[2]);
        }
    return all ? double(same) / all : 0;
}

std::string first_gallery_stem(const std::string& index_path) {
    const std::string text = read_bytes(index_path);
    size_t a = text.find('"'), b = text.find('"', a + 1), c = text.find('"', b + 1), d = text.find('"', c + 1);
    return d == std::string::npos ? "" : text.substr(c + 1, d - c - 1);
}

const char kTitleTour[] =
    "wait 300\nshot loader\nclick 320 240\nwait 1500\nmove 639 479\nwait 200\nshot menu\n"
    "click 320 50\nwait 1000\nshot music\nclick 320 50\nwait 1500\n"
    "click 100 200\nwait 1500\nclick 320 92\nwait 3000\nmove 639 479\nwait 200\nshot stereogram\n";

// The title in the installed folder: its loader, main menu and first gallery stereogram come
// from the pictures given.
void expect_title_runs(InstallRun& t, const std::string& start, const std::string& disc, const std::string& pictures,
                       const std::string& grams) {
    RunResult r = t.vantapol(kTitleTour, {"--start=" + start, "--drive=D:" + disc});
    EXPECT_EQ(r.status, 3) << r.err;  // the script ran out in the gallery
    EXPECT_GT(picture_match(t.shot("loader"), read_gif_file(pictures + "/loader.gif"), 0, 479), 0.98);
    EXPECT_GT(picture_match(t.shot("menu"), read_gif_file(pictures + "/mainmenu.gif"), 0, 479), 0.98);
    // The music strip plays the main menu's song from the installation or the disc.
    EXPECT_TRUE(text_at(t.shot("music"), "Playing music...", 116, 220));
    const std::string stem = first_gallery_stem(grams.substr(0, grams.rfind('/')) + "/ograms/gramindx.txt");
    ASSERT_FALSE(stem.empty());
    EXPECT_GT(picture_match(t.shot("stereogram"), read_gif_file(grams + "/" + stem + ".gif"), 0, 445), 0.98) << stem;
}

// Entries of the types given are the disc's files byte for byte; those of the types absent are
// not installed (S, G and B in 16 colours land in the "16" folders, checked on their own).
void expect_installed_as_on_disc(const std::string& home, const std::string& cd, const char* installed,
                                 const char* absent) {
    for (const char* entry : flop_flist) {
        std::string rel = entry_path(entry);
        for (char& c : rel)
            if (c == '\\') c = '/';
        if (std::strchr(installed, entry_type(entry))) {
            EXPECT_EQ(read_bytes(home + "/" + rel), read_bytes(cd + "/VANTAPOL/" + rel)) << entry;
        } else if (std::strchr(absent, entry_type(entry))) {
            EXPECT_FALSE(host_file_exists(home + "/" + rel)) << entry;
        }
    }
}

TEST(EndToEnd, CdInstallationRunsFromTheCd) {
    InstallRun t("e2e-cd");
    const std::string cd = cd_image();
    std::string script = std::string(kChooseSvga) + kInstall + "wait 5000\nshot installed\nclick 320 240\nwait 500\n";
    RunResult r = t.install(script, {"--drive=D:" + cd});
    ASSERT_EQ(r.status, 1) << r.err;
    Screenshot done = t.shot("installed");
    EXPECT_TRUE(text_at(done, "Vantapolis has been installed", 320 - 4 * 29, 200));
    EXPECT_TRUE(text_at(done, "enter Vantapolis!", 320 - 4 * 17, 250));
    for (const char* entry : cd_flist) {
        std::string rel = entry_path(entry);
        EXPECT_EQ(read_bytes(t.on_c("VANTA.CD/" + rel)), read_bytes(cd + "/VANTAPOL/" + rel)) << rel;
    }
    EXPECT_TRUE(host_file_exists(t.on_c("VANTA.CD/out")));
    EXPECT_FALSE(host_file_exists(t.on_c("VANTA.CD/ograms")));
    const std::string cfg = read_bytes(t.on_c("VANTA.CD/vantapol.cfg"));
    for (const char* line : {"SVGA = YES", "MEDIA = 1", "SOURCE_DRIVE = D", "DEST_PATH = C:\\VANTA.CD"})
        EXPECT_NE(cfg.find(line), std::string::npos) << line << " in\n" << cfg;
    expect_title_runs(t, "C:\\VANTA.CD", cd, cd + "/VANTAPOL/bitmaps", cd + "/VANTAPOL/ograms");
}

TEST(EndToEnd, FloppyInstallationIn256Colours) {
    InstallRun t("e2e-fl256");
    const std::string floppies = std::string(VTP_BINARY_DIR) + "/floppies";
    const std::string cd = cd_image();
    std::string script = std::string(kChooseSvga);
    script += click_at(176, 225, 200);
    for (int i = 0; i < 11; ++i) script += "key 8\n";
    script += "type C:\\VANTA.FL\nkey 13\nwait 1000\n";
    RunResult r = t.install(script + floppy_script(floppies, ""), {"-f", "--drive=A:" + floppies + "/disc1"});
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(text_at(t.shot("prompt"), "Please insert disc #2 and click mouse", 320 - 4 * 37, 320));
    EXPECT_TRUE(text_at(t.shot("installed"), "Vantapolis has been installed", 320 - 4 * 29, 200));
    const std::string home = t.on_c("VANTA.FL");
    EXPECT_NE(read_bytes(home + "/vantapol.cfg").find("MEDIA = 0"), std::string::npos);
    // Every file is the disc's own, copied or unpacked; the 16-colour variants and palettes stay behind.
    expect_installed_as_on_disc(home, cd, "CUWSGB", "QV");
    // Nothing comes from a CD: D: is an empty drive.
    make_folders(t.root + "/EMPTY");
    expect_title_runs(t, "C:\\VANTA.FL", t.root + "/EMPTY", home + "/bitmaps", home + "/ograms");
}

// The installed picture of a 16-colour entry: the disc's 256-colour one dithered onto the
// installed palette, the palette first in the table.
void expect_converted(const std::string& home, const std::string& cd, const char* entry, std::string source_path = "") {
    const char type = entry_type(entry);
    std::string rel = entry_path(entry);
    const std::string name = rel.substr(rel.find('\\') + 1);
    const std::string folder16 = type == 'S' ? "ograms16" : type == 'G' ? "ggrams16" : "bitmap16";
    const std::string installed = home + "/" + folder16 + "/" + name;
    GifPicture out = read_gif_file(installed);
    ASSERT_EQ(out.result, 0) << installed;
    Palette pal{};
    const std::string pal_bytes = read_bytes(home + "/" + folder16 + "/" + name.substr(0, name.size() - 4) + ".pal");
    ASSERT_EQ(pal_from_bytes(reinterpret_cast<const uint8_t*>(pal_bytes.data()), pal_bytes.size(), pal), 1);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(out.colours[i][k], i < 16 ? pal.rgb[i][k] : 0) << name << " " << i;
    rel.replace(rel.find('\\'), 1, "/");
    GifPicture source = read_gif_file(source_path.empty() ? cd + "/VANTAPOL/" + rel : source_path);
    Palette colours{};
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) colours.rgb[i][k] = source.colours[i][k];
    ASSERT_EQ(dither_to_palette(source.pixels.data(), source.width, source.height, colours, pal, nullptr), 1);
    EXPECT_TRUE(out.pixels == source.pixels) << name;
}

bool is_picture(const char* entry) { return std::strchr("SGB", entry_type(entry)) != nullptr; }

TEST(EndToEnd, FloppyInstallationIn16ColoursConvertsThePictures) {
    InstallRun t("e2e-fl16");
    const std::string floppies = std::string(VTP_BINARY_DIR) + "/floppies";
    const std::string cd = cd_image();
    RunResult r = t.install(floppy_script(floppies, kChooseVga), {"-f", "--drive=A:" + floppies + "/disc1"});
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string home = t.on_c("VANTA.3D");
    EXPECT_NE(read_bytes(home + "/vantapol.cfg").find("SVGA = NO"), std::string::npos);
    expect_installed_as_on_disc(home, cd, "CUQV", "WSGB");
    int pictures = 0;
    for (const char* entry : flop_flist)
        if (is_picture(entry)) expect_converted(home, cd, entry), ++pictures;
    EXPECT_EQ(pictures, 43);  // 19 stereograms, their 19 second pictures, 5 menus
    make_folders(t.root + "/EMPTY");
    expect_title_runs(t, "C:\\VANTA.3D", t.root + "/EMPTY", home + "/bitmap16", home + "/ograms16");
}

// What a disc gives at the moment each picture is copied is what is converted, whatever it
// held when it came in: disc 3 holds a palette of a picture's name that no entry installs
// ("ograms16\country.pal" is installed from disc 2), and while its first picture is converted
// disc 5 is changed for one whose "ggrams\country.gif" is another picture.
TEST(EndToEnd, PicturesAreConvertedFromTheFilesAsInstalled) {
    InstallRun t("e2e-fl16-changed");
    const std::string floppies = t.root + "/FLOPPIES", cd = cd_image();
    std::filesystem::copy(std::string(VTP_BINARY_DIR) + "/floppies", floppies, std::filesystem::copy_options::recursive);
    const std::string installed_pal = read_bytes(floppies + "/disc2/vantapol/ograms16/country.pal");
    std::string other = installed_pal;
    ASSERT_EQ(other.size(), size_t(PAL_FILE_BYTES));
    for (size_t i = PAL_FILE_SKIP; i < other.size(); ++i) other[i] = char(255 - (unsigned char)other[i]);
    write_bytes(floppies + "/disc3/vantapol/ograms16/country.pal", other);
    const std::string changed = t.root + "/CHANGED5";
    std::filesystem::copy(floppies + "/disc5", changed, std::filesystem::copy_options::recursive);
    const std::string picture = changed + "/vantapol/ggrams/country.gif";
    write_bytes(picture, read_bytes(changed + "/vantapol/ggrams/symphony.gif"));
    ASSERT_EQ(std::remove((changed + "/vantapol/files.crc").c_str()), 0);
    std::string script = floppy_script(floppies, kChooseVga);
    // Disc 5's first picture ("ggrams\pretty.gif") is converted from 1.1 to 3.7 s after its click.
    const std::string disc5 = "mount A " + floppies + "/disc5\nclick 320 240\n";
    ASSERT_NE(script.find(disc5), std::string::npos);
    script.insert(script.find(disc5) + disc5.size(), "wait 2500\nmount A " + changed + "\n");
    RunResult r = t.install(script, {"-f", "--drive=A:" + floppies + "/disc1"});
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string home = t.on_c("VANTA.3D");
    EXPECT_EQ(read_bytes(home + "/ograms16/country.pal"), installed_pal);
    for (const char* entry : flop_flist)
        if (is_picture(entry) && entry_disc(entry) == 3) expect_converted(home, cd, entry);
    expect_converted(home, cd, "5G_ggrams\\country.gif", picture);
}

}  // namespace
