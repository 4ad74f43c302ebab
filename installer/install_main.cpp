// install: the host's options first, then the installer. It starts in the title disc's folder.
#include "installer/install_screens.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    HostOptions options;
    options.start = "D:\\VANTAPOL";
    int go = host_parse_options(&argc, argv, &options, "install");
    if (go <= 0) return go == 0 ? 0 : 1;
    if (!host_start(options)) return 1;
    host_exit(run_installer(argc, argv));
}
