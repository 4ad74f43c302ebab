// The installer's main: console lines, the display choice, the options screen until done.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/pointer.h"
#include "display/screen.h"
#include "installer/install_choices.h"
#include "installer/install_screens.h"
#include "installer/run_installation.h"
#include "platform/graphics.h"
#include "core/run_log.h"
#include "core/settings.h"

// Runs the installer from its first console lines to the return to the starting video mode. The
// copy buffer is taken first and given back on the way out, while -f and -log are read before the
// log is opened. After the display choice, the options screen comes back until Cancel is clicked
// or run_installation gives 1, so any other result offers the options again.
InstallChoices g_install;
uint8_t* g_copy_buffer = nullptr;

// Button 3 gives 'D'; a value outside 0..5, such as OTHER_DRIVE_BUTTON, gives the typed letter.
char install_source_letter(const InstallChoices& choices) {
    if (choices.drive_button >= 0 && choices.drive_button <= 5) return char('A' + choices.drive_button);
    return choices.other_drive;
}

int run_installer(int argc, const char* const* argv) {
    g_copy_buffer = static_cast<uint8_t*>(std::malloc(COPY_BUFFER_BYTES));
    if (!g_copy_buffer) {
        std::printf("Not enough memory to install!\n");
        return 0;
    }
    std::printf("fetching command arguments...\n");
    g_log_enabled = 0;
    g_install = InstallChoices();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-f")) g_install.media = 0;
        else if (!std::strcmp(argv[i], "-log")) g_log_enabled = 1;
    }
    if (g_log_enabled) std::printf("Opening execution log...\n");
    // The installer starts on its source, which is never written: the log goes to the root of
    // C:, which is no installation's source and which no destination can be (nor hold).
    set_run_log_file("C:\\log.h");
    open_run_log();
    std::printf("Setting up...\n");
    save_start_mode();
    std::printf("starting up in video mode %ld...\n", long(gfx_bios_video_mode()));
    if (!init_pointer()) {
        std::printf("\nFATAL ERROR: Setup failed.\n\n");
        std::free(g_copy_buffer);
        g_copy_buffer = nullptr;
        return 1;
    }
    std::printf("Connecting display...\n");
    std::fflush(stdout);
    set_screen_mode(SCREEN_16);
    settings_defaults();
    std::snprintf(g_install.path, sizeof g_install.path, "%s", g_install.media == 1 ? "C:\\VANTA.CD" : "C:\\VANTA.3D");

    choose_display();
    for (bool done = false; !done;) {
        draw_options_screen();
        if (!options_screen_clicks()) done = true;
        else done = run_installation() == 1;
    }
    hide_pointer();
    restore_start_mode();
    forget_title_picture();
    std::free(g_copy_buffer);
    g_copy_buffer = nullptr;
    return 1;
}
