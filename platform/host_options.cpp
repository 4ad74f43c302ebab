// The host options: taken out of the command line before the title reads it.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/printer_cups.h"

#ifndef VTP_VERSION
// Used only when the build defines none. It is passed to a %s, so a build's own definition must be
// a string literal too.
#define VTP_VERSION "0"
#endif

namespace {

// Matches NAME=VALUE and copies what follows the equals sign. An empty value still counts as a
// match, so callers that need content check for it themselves. On a mismatch out is left
// untouched.
bool take_value(const char* arg, const char* name, std::string* out) {
    size_t n = std::strlen(name);
    // The first n characters matched, so arg[n] is at worst the terminator. Testing it for '='
    // keeps names that begin alike apart: for --script-part=2, the name --script finds '-' there
    // and fails, whatever the order of the tests below.
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    *out = arg + n + 1;
    return true;
}

void print_help(const char* program, const HostOptions& options) {
    std::printf("usage: %s [host options] [%s options]\n\n", program, program);
    if (options.own_options) std::printf("%s options (one dash, after or among the host options):\n%s\n", program, options.own_options);
    // This text is a printf format with one %s, filled by the start folder; a literal percent sign
    // added here must be doubled.
    std::printf(
        "host options:\n"
        "  --drive=X:DIR     map drive letter X to the host folder DIR (repeatable)\n"
        "  --start=X:\\PATH   the DOS drive and folder to start in (default %s); quote it in a\n"
        "                    shell, which takes the backslash: --start='C:\\VANTA.CD'\n"
        "  --headless        no window: virtual clock, input from --script, screenshots\n"
        "  --script=FILE     the input script (headless)\n"
        "  --script-part=N   read only part N of the script (the starter counts its programs)\n"
        "  --shots=DIR       where the script's shot command writes PNG files\n"
        "  --scale=N         window size in multiples of 640x480 (default 2, or as last left)\n"
        "  --fullscreen, --window  start full screen or in a window (Alt+Enter switches;\n"
        "                    the choice is kept for the next start)\n"
        "  --integer-scaling, --no-integer-scaling  screen pixels as whole multiples of\n"
        "                    host pixels, letterboxed (kept for the next start)\n"
        "  --lpt1=SINK, --lpt2=SINK, --lpt3=SINK\n"
        "                    printer port sinks: a file name, |COMMAND, or cups:QUEUE\n"
        "  --list-printers   the CUPS queues a port can print to, then end\n"
        "  --no-sound        music plays nowhere\n"
        "  --disk-free=X:BYTES  drive X takes at most BYTES more (tests: a full disk)\n"
        "  --colours=16|256  the display for this run, whatever vantapol.cfg says\n"
        "  --audio=FILE.wav  also write what plays to a WAV file, on the title's clock\n"
        "  --disc=DIR        the title disc's folder for D: (default: the one the build made)\n"
        "  --help, --version\n\n"
        "script commands (one a line, # starts a comment; see docs/host.md):\n"
        "  move X Y                     the pointer to (X, Y)\n"
        "  down [left|right|middle]     a button down (left when none is named)\n"
        "  up                           all buttons up\n"
        "  click X Y [left|right|middle]  move, down, wait 50, up, wait 50\n"
        "  key N, key 0 N               a key by its code (27 Esc), an extended key (0 83 Delete)\n"
        "  type TEXT                    the rest of the line as keys\n"
        "  wait MS                      the script's clock moves MS milliseconds\n"
        "  shot NAME                    the screen as NAME.png in the --shots folder\n"
        "  mount X DIR                  drive X maps to DIR from now on (a new disc)\n"
        "When the script has run out, the title ends with status 3.\n"
        "The window's size, place, full screen and scaling are kept in\n"
        "$XDG_CONFIG_HOME/vantapolis/ (~/.config/vantapolis/), never in vantapol.cfg.\n",
        options.start.c_str());
}

}  // namespace

// Walks argv once, left to right, packing the arguments it does not own towards the front. Later
// options overwrite earlier ones. A return of 0 or -1 leaves at once: *argc is unchanged, argv may
// be partly packed, and options keeps what was set so far.
int host_parse_options(int* argc, char** argv, HostOptions* options, const char* program_name) {
    // The program's name stays in slot 0. kept never passes i, so packing overwrites only slots
    // already read: prog --headless -x --scale=3 becomes prog -x, with kept ending at 2.
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* a = argv[i];
        std::string v;
        // One dash or none belongs to the program itself. A bare -- does pass this test and ends
        // up as an unknown option.
        if (std::strncmp(a, "--", 2) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        if (!std::strcmp(a, "--help")) {
            print_help(program_name, *options);
            return 0;
        } else if (!std::strcmp(a, "--version")) {
            std::printf("%s (Vantapolis) %s\n", program_name, VTP_VERSION);
            return 0;
        } else if (!std::strcmp(a, "--headless")) {
            options->headless = true;
        } else if (!std::strcmp(a, "--fullscreen")) {
            options->full_screen = 1;
        } else if (!std::strcmp(a, "--window")) {
            // 0 is a real choice here, distinct from the -1 that means no option was given.
            options->full_screen = 0;
        } else if (!std::strcmp(a, "--integer-scaling")) {
            options->integer_scaling = 1;
        } else if (!std::strcmp(a, "--no-integer-scaling")) {
            options->integer_scaling = 0;
        } else if (!std::strcmp(a, "--no-sound")) {
            options->no_sound = true;
        } else if (take_value(a, "--drive", &v)) {
            // The size test comes first so that v[1] exists, and it refuses an empty folder: C:
            // has two characters and fails. The cast is needed because isalpha is undefined for
            // negative char values.
            if (v.size() < 3 || v[1] != ':' || !std::isalpha(static_cast<unsigned char>(v[0]))) {
                std::fprintf(stderr, "%s: --drive wants X:DIR, not '%s'\n", program_name, v.c_str());
                return -1;
            }
            // c:/games gives 'C' - 'A' = 2, so drives[2] becomes /games. Giving the letter again
            // replaces the folder.
            options->drives[std::toupper(static_cast<unsigned char>(v[0])) - 'A'] = v.substr(2);
        } else if (take_value(a, "--start", &v)) {
            options->start = v;
        } else if (take_value(a, "--script", &v)) {
            options->script_file = v;
        } else if (take_value(a, "--script-part", &v)) {
            options->script_part = std::atoi(v.c_str());
            // atoi gives 0 for text without a leading number, so this also catches words.
            if (options->script_part < 1) {
                std::fprintf(stderr, "%s: --script-part wants a number from 1\n", program_name);
                return -1;
            }
        } else if (take_value(a, "--shots", &v)) {
            options->shots = v;
        } else if (take_value(a, "--scale", &v)) {
            options->scale = std::atoi(v.c_str());
            // Tells an explicit --scale=2 from the default, which is also 2.
            options->scale_given = true;
            if (options->scale < 1 || options->scale > 16) {
                std::fprintf(stderr, "%s: --scale wants 1..16\n", program_name);
                return -1;
            }
        } else if (a[2] == 'l' && a[3] == 'p' && a[4] == 't' && a[5] >= '1' && a[5] <= '3' && a[6] == '=') {
            v = a + 7;
            const char* queue = cups_queue_of(v);
            // A null queue skips the name check, and the sink is stored as given.
            if (queue && !cups_queue_name_ok(queue)) {
                std::fprintf(stderr, "%s: '%s' is not a CUPS queue name (letters, digits, _ . + -)\n", program_name,
                             queue);
                return -1;
            }
            // --lpt2=out.txt lands in lpt[1].
            options->lpt[a[5] - '1'] = v;
        } else if (!std::strcmp(a, "--list-printers")) {
            cups_list_printers();
            return 0;
        } else if (take_value(a, "--disk-free", &v)) {
            char* end = nullptr;
            // With the wrong shape strtoll is not called and end stays null, which the next test
            // refuses.
            long long bytes = v.size() >= 3 && v[1] == ':' ? std::strtoll(v.c_str() + 2, &end, 10) : -1;
            // *end must be the terminator, so 4096k fails. For an empty value v[0] is the null
            // character, which is no letter.
            if (!std::isalpha(static_cast<unsigned char>(v[0])) || !end || *end || bytes < 0) {
                std::fprintf(stderr, "%s: --disk-free wants X:BYTES, not '%s'\n", program_name, v.c_str());
                return -1;
            }
            // 0 is accepted as a limit; negatives were refused because -1 marks a drive without
            // one.
            options->disk_free[std::toupper(static_cast<unsigned char>(v[0])) - 'A'] = bytes;
        } else if (take_value(a, "--colours", &v)) {
            // Comparing the text exactly means atoi below can yield only 16 or 256, never the 0
            // that leaves the choice to vantapol.cfg.
            if (v != "16" && v != "256") {
                std::fprintf(stderr, "%s: --colours wants 16 or 256\n", program_name);
                return -1;
            }
            options->colours = std::atoi(v.c_str());
        } else if (take_value(a, "--audio", &v)) {
            options->audio_file = v;
        } else if (take_value(a, "--disc", &v)) {
            options->disc = v;
        } else {
            std::fprintf(stderr, "%s: unknown host option '%s' (try --help)\n", program_name, a);
            return -1;
        }
    }
    // Keeps argv null-terminated at its new length, as C programs expect.
    argv[kept] = nullptr;
    *argc = kept;
    return 1;
}
