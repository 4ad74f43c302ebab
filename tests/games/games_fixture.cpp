/*
 * Starts a headless host on the kit disc, sets the colour mode and the DOS folder, and only then
 * opens the game library; teardown closes the library before it stops the host.
 */
#include "games_fixture.h"

#include "display/screen.h"
#include "platform/dos.h"
#include "core/settings.h"
#include "support/headless_host.h"
#include "support/host_files.h"

const std::string kKitDisc = std::string(VTP_BINARY_DIR) + "/disc";

void KitLibrary::SetUp() {
    if (!host_file_exists(kKitDisc + "/VANTAPOL/cyo/pack_0.dat")) GTEST_SKIP() << "no kit disc in the build";
    colours = GetParam();
    start_headless_host("", kKitDisc);
    settings_defaults();
    set_screen_mode(colours == 16 ? SCREEN_16 : SCREEN_256);
    dos_set_drive(4);
    dos_chdir("\\vantapol");
    ASSERT_EQ(open_game_library(&library, colours), 1);
}

void KitLibrary::TearDown() {
    close_game_library(&library);
    host_stop();
}
