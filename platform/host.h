// Host start-up: options, backend choice (sdl or headless), the polling yield, process exit.
#pragma once
#include <string>

struct HostOptions {
    std::string drives[26];     // --drive=X:DIR, by letter
    std::string start = "C:\\VANTINST";
    bool headless = false;
    std::string script_file;    // --script
    std::string script_text;    // a script given in memory (tests)
    int script_part = 1;        // --script-part: the part of the script this program reads
    bool script_end_exits = true;  // false in in-process tests: the script's end just stops input
    std::string shots = ".";    // --shots
    int scale = 2;
    bool scale_given = false;   // --scale: the window's size from it, not as it was last left
    int full_screen = -1;       // --fullscreen 1, --window 0; -1 as the window was last left
    int integer_scaling = -1;   // --integer-scaling 1, --no-integer-scaling 0; -1 as last left
    std::string window_title = "Vantapolis";
    std::string window_name = "window";  // its settings file in $XDG_CONFIG_HOME/vantapolis/
    const char* own_options = nullptr;    // the program's own options, for --help
    std::string lpt[3];         // sink per port; empty = a new file per job
    bool no_sound = false;
    int colours = 0;            // --colours: 16 or 256 for this run; 0 as vantapol.cfg says
    std::string audio_file;     // --audio: what plays, written to this WAV file
    std::string disc;           // host folder of the title disc (D:); found when empty
    long long disk_free[26] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // --disk-free; -1 none
};

// Takes the host options out of argv (argc shrinks); --help shows options->start as the start
// folder's default and options->own_options as the program's own. Returns 1 to go on, 0 after
// printing --help or --version (exit 0), -1 on a bad option (message printed, exit 1).
int host_parse_options(int* argc, char** argv, HostOptions* options, const char* program_name);

// Maps the drives, makes the start drive and folder current, opens the backend.
// 0 when the sdl backend cannot open its window (the one-line message is printed).
int host_start(const HostOptions& options);
void host_stop();
[[noreturn]] void host_exit(int status);  // the DOS terminate: backend closed, process ends

// Every polling entry point passes through here: events, presenting, pacing.
void host_yield();
bool host_is_headless();
const HostOptions& host_options();

// The host folder behind a drive letter; for an unmapped D:, the folder the title disc was
// looked for in; empty when there is none.
std::string host_drive_folder(char letter);

// The visible page as a PNG; 1 ok.
int host_write_screenshot(const char* host_path);

// Run when the window is closed: the title's orderly shutdown (it ends the process).
void host_set_quit_handler(void (*handler)());
