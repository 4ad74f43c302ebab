// The run-time log: opened and closed around every message, always in one place.
#include "core/run_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos.h"

int g_log_enabled = 0;

namespace {
char g_requested[96] = "\\vantapol\\log.h";
// Fixed at the opening: a log that followed the current drive lost its lines on drives without
// the folder, and wrote on the title disc and into folders being deleted.
char g_log_file[192] = "\\vantapol\\log.h";
}  // namespace

void set_run_log_file(const char* dos_path) {
    snprintf(g_requested, sizeof g_requested, "%s", dos_path);
    snprintf(g_log_file, sizeof g_log_file, "%s", dos_path);
}

void open_run_log() {
    if (!g_log_enabled) return;
    const char drive = char('A' + dos_get_drive() - 1);
    char folder[80] = "\\";
    if (g_requested[0] && g_requested[1] == ':') {
        snprintf(g_log_file, sizeof g_log_file, "%s", g_requested);
    } else if (g_requested[0] == '\\') {
        snprintf(g_log_file, sizeof g_log_file, "%c:%s", drive, g_requested);
    } else {
        // A bare name lies in the folder current at the opening (the title's start folder).
        dos_getcwd(0, folder, sizeof folder);
        const size_t n = strlen(folder);
        snprintf(g_log_file, sizeof g_log_file, "%c:%s%s%s", drive, folder,
                 n && folder[n - 1] == '\\' ? "" : "\\", g_requested);
    }
    DosFile* f = dos_open(g_log_file, "w");
    if (!f) {
        printf("\nCouldn't open log file!!\n\n");
        fflush(stdout);
        return;
    }
    dos_puts("\nStereogram menus run-time log...\n\n\n", f);
    dos_close(f);
}

int log_message(const char* format, ...) {
    if (!g_log_enabled) return 0;
    char local[512];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(local, sizeof local, format, args);
    va_end(args);
    if (length < 0) return 0;
    std::vector<char> large;
    const char* text = local;
    if ((size_t)length >= sizeof local) {
        large.resize((size_t)length + 1);
        va_start(args, format);
        vsnprintf(large.data(), large.size(), format, args);
        va_end(args);
        text = large.data();
    }
    DosFile* f = dos_open(g_log_file, "a");
    if (!f) return 0;
    const bool written = dos_write(text, 1, (size_t)length, f) == (size_t)length;
    return (dos_close(f) == 0) && written;
}
