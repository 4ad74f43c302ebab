// vantapol: the host's options first, then the title.
#include "platform/host.h"
#include "shell/start_up.h"

// Fills in the title's own option text and parses the host's options, where 0 ends with status 0
// and a negative result with 1; only then does the host start and run_vantapol take over.
int main(int argc, char** argv) {
    HostOptions options;
    options.own_options =
        "  -log              write the run log, log.h in the start folder\n"
        "  -mouse H V T      the mouse's horizontal and vertical speed and double-speed threshold\n"
        "  -resume           come back from an outside game: straight to the game menu\n";
    int go = host_parse_options(&argc, argv, &options, "vantapol");
    if (go <= 0) return go == 0 ? 0 : 1;
    if (!host_start(options)) return 1;
    run_vantapol(argc, argv);
}
