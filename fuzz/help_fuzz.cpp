// Fuzzing help files: any bytes are prepared, every topic paged and every page walked.
#include <cstddef>
#include <cstdint>

#include "help/help_text.h"

namespace {

// Prepares the input as help text, then pages and walks topic after topic, trapping on a title or
// page pointer outside the buffer or a line that breaks the limits. The walk carries its line
// count to the callback through the context pointer.
struct Walk {
    const HelpText* help;
    int lines;
};

void check_line(const HelpLine& l, void* context) {
    Walk* w = static_cast<Walk*>(context);
    size_t n = 0;
    while (n < sizeof l.text && l.text[n]) ++n;
    if (n == sizeof l.text) __builtin_trap();  // not terminated
    if (l.y < HELP_FIRST_Y || l.y > HELP_LAST_Y) __builtin_trap();
    if (++w->lines > 37) __builtin_trap();
}

bool inside(const HelpText& h, const char* p) { return p >= h.buffer && p < h.buffer + h.size; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HelpText help;
    if (!prepare_help_text(data, size, &help)) return 0;
    if (help.topic_count < 0 || help.topic_count > HELP_TOPIC_MAX) __builtin_trap();
    // Runs from 0 to one past the last topic, so paging also meets numbers that have no title
    // entry.
    for (int n = 0; n <= HELP_TOPIC_MAX + 1; ++n) {
        if (n >= 1 && n <= HELP_TOPIC_MAX && help.title[n] && !inside(help, help.title[n])) __builtin_trap();
        const int pages = paginate_topic(&help, n);
        if (pages < 0 || pages > HELP_PAGE_MAX) __builtin_trap();
        // Goes one page too far on purpose: the walk must cope with k == pages, though no pointer
        // is checked there.
        for (int k = 0; k <= pages; ++k) {
            if (k < pages && !inside(help, help.page[k])) __builtin_trap();
            Walk w = {&help, 0};
            walk_help_page(help, k, check_line, &w);
        }
    }
    free_help_text(&help);
    return 0;
}
