// The command line of vantapol: -log, -mouse with three speeds, -resume.
#include <cstring>

#include "core/decimal.h"
#include "shell/start_options.h"

StartOptions g_start_options;

void parse_command_line(int argc, const char* const* argv, StartOptions* options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!strcmp(arg, "-log")) {
            options->log = 1;
        } else if (!strcmp(arg, "-mouse")) {
            // With fewer than three values after it, -mouse is ignored and the rest are read
            // as options: the list is never read past its end.
            if (i + 3 >= argc) continue;
            options->speed_h = parse_decimal(argv[i + 1]);
            options->speed_v = parse_decimal(argv[i + 2]);
            options->speed_threshold = parse_decimal(argv[i + 3]);
            i += 3;
        } else if (!strcmp(arg, "-resume")) {
            options->resume = 1;
        }
    }
}
