// The help file "vantapol.hlp": read, prepared for display (titles, topics, word wrap) and paged.
#pragma once
#include <cstddef>
#include <cstdint>

enum {
    HELP_TOPIC_MAX = 19,
    HELP_PAGE_MAX = 64,
    HELP_FILE_MAX = 4 << 20,  // bytes read of a help file
    HELP_WRAP_X = 616,        // a displayed line's words end before this
    HELP_LINE_X = 24,
    HELP_FIRST_Y = 60,
    HELP_LAST_Y = 420,        // lines at 60, 70, ... 420: 37 a page
};

// The prepared text: each display line ends in a byte below 32 (NUL where a line was wrapped
// or ended), a topic ends in four NULs, a centred line starts with eight tabs.
struct HelpText {
    char* buffer = nullptr;  // owned; always ends in NULs
    size_t size = 0;
    const char* title[HELP_TOPIC_MAX + 1] = {};  // [1..19]; null when a number has no title
    const char* text[HELP_TOPIC_MAX + 1] = {};   // [1..19]; null when a topic has no text
    int topic_count = 0;
    const char* page[HELP_PAGE_MAX] = {};        // of the topic last paginated
};

extern HelpText g_help;

int load_help_text();  // "vantapol.hlp" of the current folder into g_help. 1 loaded, 0 failed
// The same for bytes in memory; help must be empty (or freed). 1 prepared, 0 no memory.
int prepare_help_text(const uint8_t* bytes, size_t size, HelpText* help);
void free_help_text(HelpText* help);
int paginate_topic(HelpText* help, int n);  // pages of topic n (0 when it has no text); fills page[]

// One display line of a page: its text (NUL-terminated, at most 255 bytes), centred or not.
struct HelpLine {
    char text[256];
    int centred;
    int y;
};
// The lines page k shows, walked as they are drawn; calls line for each one.
void walk_help_page(const HelpText& help, int k, void (*line)(const HelpLine& l, void* context), void* context);
