// CUPS queues as printer sinks: the lp command of a job, and the queues lpstat knows.
#include "platform/printer_cups.h"

#include <cstdio>
#include <cstring>

const char* cups_queue_of(const std::string& sink) {
    return sink.compare(0, 5, "cups:") == 0 ? sink.c_str() + 5 : nullptr;
}

bool cups_queue_name_ok(const char* queue) {
    if (!queue || !*queue || std::strlen(queue) > 127) return false;
    for (const char* c = queue; *c; ++c)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
              std::strchr("_.+-", *c)))
            return false;
    return true;
}

std::string cups_print_command(const char* queue, bool postscript) {
    // The name was checked when the option was read; the shell sees it as one plain word.
    std::string command = std::string("lp -d ") + queue;
    if (!postscript) command += " -o raw";
    return command;
}

namespace {

// The lines a command prints, without their line ends; false when it could not be run.
bool lines_of(const char* command, std::string* lines) {
    FILE* p = popen(command, "r");
    if (!p) return false;
    char line[512];
    while (std::fgets(line, sizeof line, p)) *lines += line;
    return pclose(p) == 0;
}

}  // namespace

int cups_list_printers() {
    std::string names;
    if (!lines_of("lpstat -e 2>/dev/null", &names)) {
        std::printf("No printer spooler answered (lpstat -e failed): is CUPS installed and running?\n");
        return 0;
    }
    std::string default_line;
    lines_of("lpstat -d 2>/dev/null", &default_line);
    // "system default destination: NAME"
    std::string default_name;
    const size_t colon = default_line.find(": ");
    if (colon != std::string::npos) default_name = default_line.substr(colon + 2);
    while (!default_name.empty() && (default_name.back() == '\n' || default_name.back() == '\r')) default_name.pop_back();
    if (names.empty()) {
        std::printf("CUPS has no printer queues.\n");
        return 1;
    }
    std::printf("CUPS printer queues (print to one with --lpt1=cups:NAME):\n");
    size_t start = 0;
    while (start < names.size()) {
        size_t end = names.find('\n', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        if (!name.empty())
            std::printf("  cups:%s%s%s\n", name.c_str(), name == default_name ? "  (the default)" : "",
                        cups_queue_name_ok(name.c_str()) ? "" : "  (a name the sink cannot take)");
        start = end + 1;
    }
    return 1;
}
