// The run-time log "\vantapol\log.h": opened and closed around every message.
#include "core/run_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/dos.h"

int g_log_enabled = 0;

namespace {
// No drive letter: the log lives on whatever drive is current at each call.
const char kLogFile[] = "\\vantapol\\log.h";
}

void open_run_log() {
    if (!g_log_enabled) return;
    DosFile* f = dos_open(kLogFile, "w");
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
    DosFile* f = dos_open(kLogFile, "a");
    if (!f) return 0;
    const bool written = dos_write(text, 1, (size_t)length, f) == (size_t)length;
    return (dos_close(f) == 0) && written;
}
