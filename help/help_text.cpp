// Preparing the help file: blanks and tabs, titles, topics, word wrap in place, pages.
#include "help/help_text.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/dos.h"

HelpText g_help;

namespace {

const char kEnd[] = "\n##EOF\n";
// The appended end, its NUL and three more: a topic's four NULs always fit.
enum { TAIL_BYTES = sizeof kEnd + 3 };

// Every byte up to 32 separates words; the walk never passes `end`.
struct Cursor {
    char* p;
    char* end;
};

bool is_word_byte(char c) { return (unsigned char)c > 32; }

// The next word: [start, stop). false at the end of the buffer.
bool next_word(Cursor* c, char** start, char** stop) {
    while (c->p < c->end && !is_word_byte(*c->p)) c->p++;
    if (c->p >= c->end) return false;
    *start = c->p;
    while (c->p < c->end && is_word_byte(*c->p)) c->p++;
    *stop = c->p;
    return true;
}

bool word_is(const char* start, const char* stop, const char* text) {
    const size_t n = strlen(text);
    return size_t(stop - start) == n && memcmp(start, text, n) == 0;
}

// The number after "##", as far as digits go; -1 when there is none or it is beyond any table.
int marker_number(const char* start, const char* stop) {
    const char* p = start + 2;
    if (p >= stop || *p < '0' || *p > '9') return -1;
    int n = 0;
    for (; p < stop && *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > 1000) return -1;
    }
    return n;
}

bool is_marker(const char* start, const char* stop) { return stop - start >= 2 && start[0] == '#' && start[1] == '#'; }

size_t prepared_size(const uint8_t* in, size_t size) {
    size_t out = 0;
    for (size_t i = 0; i < size; ++i) out += in[i] == '\t' ? 8 : 1;
    return out;
}

// Line ends and tabs: no line ends in blanks, CR LF becomes CR, a tab eight blanks.
size_t copy_normalised(const uint8_t* in, size_t size, char* out) {
    size_t o = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = in[i];
        if (c == ' ' && i + 1 < size && in[i + 1] < 32) {
            for (size_t j = i; j > 0 && in[j - 1] == ' ' && o > 0; --j) --o;
        } else if (c == '\r' && i + 1 < size && in[i + 1] == '\n') {
            out[o++] = '\r';
            ++i;
        } else if (c == '\t') {
            memset(out + o, ' ', 8);
            o += 8;
        } else {
            out[o++] = char(c);
        }
    }
    return o;
}

// Titles run from their marker to the line end. Returns where the text section starts.
char* read_titles(HelpText* h, Cursor* c, bool* file_ended) {
    char *start, *stop;
    while (next_word(c, &start, &stop)) {
        if (word_is(start, stop, "##END")) return stop;
        if (word_is(start, stop, "##EOF")) break;  // no closing "##END": the titles end with the file
        if (is_marker(start, stop)) {
            const int n = marker_number(start, stop);
            // Numbers without a slot in the tables are not topics.
            if (n >= 1 && n <= HELP_TOPIC_MAX) {
                if (n > h->topic_count) h->topic_count = n;
                h->title[n] = stop;
                // A title with nothing after its number is empty, not the next line.
                if (stop < c->end && *stop != ' ') *stop = '\0';
            }
            continue;
        }
        // A word not followed by a blank ends its line, and so its title.
        if (stop < c->end && *stop != ' ') *stop = '\0';
    }
    *file_ended = true;
    return c->p;
}

void end_topic(char* break_point, const char* end) {
    for (int i = 0; i < 4 && break_point + i < end; ++i) break_point[i] = '\0';
}

// The line a word is on starts after the last line end before it.
char* line_start_for(char* line_start, const char* from, char* word) {
    for (char* p = word; p > from && p > line_start; --p)
        if ((unsigned char)p[-1] < 32) return p;
    return line_start;
}

// Words are wrapped where they would reach x 616. The width counts every character of the line
// as it is drawn, blanks and tab blanks too; with single blanks it is 8 (length + 1) a word.
void wrap_text(HelpText* h, Cursor* c, char* after_titles) {
    char* break_point = after_titles;  // right after the previous word
    char* line_start = after_titles;
    bool topic_open = false;
    char *start, *stop;
    while (next_word(c, &start, &stop)) {
        char* const previous_end = break_point;
        break_point = stop;
        if (is_marker(start, stop) && marker_number(start, stop) >= 0) {
            const int n = marker_number(start, stop);
            char* p = stop;
            while (p < c->end && (unsigned char)*p >= 32) ++p;
            while (p < c->end && (unsigned char)*p < 32 && *p != '\0') ++p;
            // A topic left open ends where the next begins: its marker line is never shown.
            if (topic_open) end_topic(previous_end, c->end);
            if (n >= 1 && n <= HELP_TOPIC_MAX) h->text[n] = p;
            topic_open = true;
            c->p = p;
            // An "##END" straight after the marker empties the topic from its first byte.
            break_point = line_start = p;
        } else if (word_is(start, stop, "##EOF")) {
            if (topic_open) end_topic(previous_end, c->end);
            return;
        } else if (word_is(start, stop, "##END")) {
            end_topic(previous_end, c->end);
            topic_open = false;
            line_start = stop;
        } else if (word_is(start, stop, "##CENTRE")) {
            memset(start, '\t', 8);
            line_start = stop;
        } else {
            line_start = line_start_for(line_start, previous_end, start);
            // Other "##" words are no mark-up; they are text like any other.
            const long width = 8 * (stop - line_start + 1);
            if (HELP_LINE_X + width > HELP_WRAP_X && previous_end < start && previous_end > line_start) {
                *previous_end = '\0';
                line_start = previous_end + 1;
            }
            if (stop < c->end && *stop != ' ') {
                *stop = '\0';
                line_start = stop + 1;
            }
        }
    }
}

}  // namespace

int prepare_help_text(const uint8_t* bytes, size_t size, HelpText* h) {
    *h = HelpText();
    // Measured first, so that no count of tabs can grow the text past its buffer.
    const size_t room = prepared_size(bytes, size) + TAIL_BYTES;
    char* buffer = new (std::nothrow) char[room];
    if (!buffer) return 0;
    size_t used = copy_normalised(bytes, size, buffer);
    memcpy(buffer + used, kEnd, sizeof kEnd);
    used += sizeof kEnd - 1;
    memset(buffer + used, 0, room - used);
    h->buffer = buffer;
    h->size = room;

    Cursor c = {buffer, buffer + used};
    bool file_ended = false;
    char* text_start = read_titles(h, &c, &file_ended);
    if (!file_ended) wrap_text(h, &c, text_start);
    return 1;
}

void free_help_text(HelpText* h) {
    delete[] h->buffer;
    *h = HelpText();
}

int load_help_text() {
    free_help_text(&g_help);
    std::vector<unsigned char> bytes;
    if (!dos_read_file("vantapol.hlp", HELP_FILE_MAX, &bytes)) return 0;
    return prepare_help_text(bytes.data(), bytes.size(), &g_help);
}

int paginate_topic(HelpText* h, int n) {
    for (const char*& p : h->page) p = nullptr;
    if (n < 1 || n > HELP_TOPIC_MAX || !h->text[n]) return 0;
    const char* p = h->text[n];
    const char* const end = h->buffer + h->size;
    int pages = 1;
    bool page_has_line = false;
    h->page[0] = p;
    int y = HELP_FIRST_Y;
    while (p < end && *p != '\0') {
        const unsigned char c = (unsigned char)*p;
        bool counted = false;
        if (c > 32) {
            while (p < end && (unsigned char)*p >= 32) ++p;
            if (p < end) ++p;
            counted = true;
        } else {
            if ((c == '\r' || c == '\n') && y > HELP_FIRST_Y) counted = true;
            ++p;
        }
        if (!counted) continue;
        y += 10;
        page_has_line = true;
        if (y > HELP_LAST_Y) {
            // Past the last page the table has room for, the rest of the topic is not shown.
            if (pages == HELP_PAGE_MAX) break;
            // An empty line starts the new page; a full one hands on the byte after it.
            h->page[pages++] = c > 32 ? p : p - 1;
            page_has_line = false;
            y = HELP_FIRST_Y;
        }
    }
    // A topic that fills its last page exactly gets no empty page after it.
    if (pages > 1 && !page_has_line) h->page[--pages] = nullptr;
    return pages;
}

void walk_help_page(const HelpText& h, int k, void (*line)(const HelpLine& l, void* context), void* context) {
    if (k < 0 || k >= HELP_PAGE_MAX || !h.page[k]) return;
    const char* p = h.page[k];
    const char* const end = h.buffer + h.size;
    int y = HELP_FIRST_Y;
    while (p < end) {
        const unsigned char c = (unsigned char)*p;
        if (c == 0) return;
        if (c == '\r' || c == '\n') {
            if (y > HELP_FIRST_Y) y += 10;
            if (y > HELP_LAST_Y) return;
            if (p + 1 < end && (p[1] == '\r' || p[1] == '\n') && p[1] != p[0]) ++p;
            ++p;
        } else if (c == '\t' || c >= 32) {
            if (y > HELP_LAST_Y) return;
            HelpLine l{};
            while (p < end && *p == '\t') {
                l.centred = 1;
                ++p;
            }
            const char* from = p;
            while (p < end && (unsigned char)*p >= 32) ++p;
            if (p - from >= 2 && from[0] == ' ' && from[1] != ' ') ++from;
            else if (p - from == 1 && from[0] == ' ') ++from;
            size_t n = size_t(p - from);
            if (n > sizeof l.text - 1) n = sizeof l.text - 1;
            memcpy(l.text, from, n);
            l.y = y;
            line(l, context);
            y += 10;
            if (y > HELP_LAST_Y) return;
            if (p < end) ++p;  // the byte that ended the line
        } else {
            ++p;
        }
    }
}
