// install: the host's options first, then the installer. It starts in the title disc's folder.
#include <cstring>

#include "installer/install_screens.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    HostOptions options;
    options.start = "D:\\VANTAPOL";
    options.window_title = "Vantapolis Installer";
    options.window_name = "install-window";
    options.own_options =
        "  -f                install from the floppy discs (in A: or the drive you name),\n"
        "                    not from the CD in D:\n"
        "  -log              write the installation's log (C:\\log.h)\n"
        "It ends with status 1 after an installation, as the DOS installer did; then start the\n"
        "title with vantapolis-go --start='C:\\VANTA.CD' (the folder you chose; 'type GO').\n";
    // Installed as vantapol-install: its messages use the name it was started by.
    const char* name = argc > 0 && argv[0] ? argv[0] : "install";
    const char* slash = std::strrchr(name, '/');
    int go = host_parse_options(&argc, argv, &options, slash ? slash + 1 : name);
    if (go <= 0) return go == 0 ? 0 : 1;
    if (!host_start(options)) return 1;
    host_exit(run_installer(argc, argv));
}
