// The headless backend: a virtual clock, input from a script, screenshots to PNG.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/dos_setup.h"
#include "platform/host.h"
#include "platform/music/music_output.h"
#include "platform/printer_port.h"

namespace {

enum CommandKind { MOVE, DOWN, UP, KEY, SHOT, WAIT, MOUNT };

struct Command {
    CommandKind kind;
    int a = 0, b = 0;  // MOVE x y; DOWN buttons; KEY code (b = 1: extended, a = scan); WAIT ms
    std::string text;  // SHOT name; MOUNT folder (a = the drive letter)
    int line = 0;
};

struct Headless {
    std::vector<Command> commands;
    size_t next = 0;
    double now = 0;          // the virtual clock, milliseconds
    double script_clock = 0; // when the next command may take effect
    double full_since = -1;  // when typed text first found the key buffer full
    int buttons = 0;
    std::string shots;
    bool end_exits = true;
    double quiet_until = 0;  // before this time a poll finds nothing to do
};

Headless g;

int button_bit(const std::string& word) {
    if (word.empty() || word == "left") return 1;
    if (word == "right") return 2;
    if (word == "middle") return 4;
    return -1;
}

// Parses the script; a bad line is reported and the run refused, so a typo never passes silently.
// Only the commands of part `part` are kept; every line is read all the same.
bool parse_script(const std::string& text, int part, std::vector<Command>* out) {
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    int current = 1;
    std::vector<Command> ignored;
    std::vector<Command>* const kept = out;
    if (part != 1) out = &ignored;
    while (std::getline(in, raw)) {
        ++line_no;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = raw;
        // `type` keeps the rest of its line, '#' included.
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        bool is_type = line.compare(first, 5, "type ") == 0 || line.substr(first) == "type";
        if (!is_type) {
            size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
        }
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd)) continue;
        Command c{};
        c.line = line_no;
        bool ok = true;
        if (cmd == "part") {
            ok = bool(words >> current) && current >= 1;
            out = current == part ? kept : &ignored;
        } else if (cmd == "move") {
            c.kind = MOVE;
            ok = bool(words >> c.a >> c.b);
            out->push_back(c);
        } else if (cmd == "down") {
            std::string w;
            words >> w;
            c.kind = DOWN;
            c.a = button_bit(w);
            ok = c.a > 0;
            out->push_back(c);
        } else if (cmd == "up") {
            c.kind = UP;
            out->push_back(c);
        } else if (cmd == "click") {
            int x, y;
            std::string w;
            ok = bool(words >> x >> y);
            words >> w;
            int bit = button_bit(w);
            ok = ok && bit > 0;
            Command m = c;
            m.kind = MOVE, m.a = x, m.b = y;
            Command d = c;
            d.kind = DOWN, d.a = bit;
            Command wt = c;
            wt.kind = WAIT, wt.a = 50;
            Command u = c;
            u.kind = UP;
            out->insert(out->end(), {m, d, wt, u, wt});
        } else if (cmd == "key") {
            int n = -1, scan = -1;
            ok = bool(words >> n) && n >= 0 && n <= 255;
            if (ok && n == 0) {
                ok = bool(words >> scan) && scan >= 0 && scan <= 255;
                c.a = scan, c.b = 1;
            } else {
                c.a = n, c.b = 0;
            }
            c.kind = KEY;
            out->push_back(c);
        } else if (cmd == "type") {
            std::string rest = raw.substr(first + 4);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            for (unsigned char ch : rest) {
                Command k = c;
                k.kind = KEY, k.a = ch, k.b = 0;
                out->push_back(k);
            }
        } else if (cmd == "wait") {
            c.kind = WAIT;
            ok = bool(words >> c.a) && c.a >= 0;
            out->push_back(c);
        } else if (cmd == "mount") {
            // A new disc in the drive: the rest of the line is the folder, spaces and all.
            std::string letter, rest;
            words >> letter;
            std::getline(words, rest);
            size_t start = rest.find_first_not_of(" \t");
            c.kind = MOUNT;
            c.text = start == std::string::npos ? std::string() : rest.substr(start);
            ok = letter.size() == 1 && std::isalpha(static_cast<unsigned char>(letter[0])) && !c.text.empty();
            if (ok) c.a = std::toupper(static_cast<unsigned char>(letter[0]));
            out->push_back(c);
        } else if (cmd == "shot") {
            c.kind = SHOT;
            ok = bool(words >> c.text);
            for (char ch : c.text)
                if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' || ch == '.')) ok = false;
            out->push_back(c);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "script line %d: cannot read '%s'\n", line_no, raw.c_str());
            return false;
        }
    }
    return true;
}

int open_headless(const HostOptions& options) {
    g = Headless();
    g.shots = options.shots.empty() ? "." : options.shots;
    if (!make_host_folders(g.shots)) {
        std::fprintf(stderr, "cannot make the shots folder %s\n", g.shots.c_str());
        return 0;
    }
    g.end_exits = options.script_end_exits;
    std::string text = options.script_text;
    if (!options.script_file.empty()) {
        std::ifstream f(options.script_file, std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "cannot read the script %s\n", options.script_file.c_str());
            return 0;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        text = ss.str();
    }
    return parse_script(text, options.script_part, &g.commands) ? 1 : 0;
}

void close_headless() {}

void poll_headless() {
    g.quiet_until = g.now;  // unless the script waits on its clock below
    if (g.next >= g.commands.size()) {
        if (g.end_exits) {
            std::fflush(stdout);
            music_output_close();  // the sound up to here, in a whole WAV file
            std::fprintf(stderr, "script ended\n");
            std::fflush(stderr);
            lpt_shut_down();  // no printer command outlives the run
            std::_Exit(3);
        }
        return;
    }
    bool buttons_changed = false;
    while (g.next < g.commands.size()) {
        const Command& c = g.commands[g.next];
        if (c.kind == WAIT) {
            g.script_clock += c.a;
            ++g.next;
            continue;
        }
        if (g.script_clock > g.now) {
            g.quiet_until = g.script_clock;
            break;
        }
        if ((c.kind == DOWN || c.kind == UP) && buttons_changed) break;
        // A script's keys wait for room in the 16-key buffer, so `type` types any length and a
        // key after it still arrives; a program that reads no keys for two seconds loses them.
        if (c.kind == KEY) {
            if (host_input_key_room() > 0) {
                g.full_since = -1;
            } else {
                if (g.full_since < 0) g.full_since = g.now;
                if (g.now - g.full_since < 2000) break;
            }
        }
        switch (c.kind) {
            case MOVE: host_input_set_position(c.a, c.b); break;
            case DOWN:
                g.buttons |= c.a;
                host_input_set_buttons(g.buttons);
                buttons_changed = true;
                break;
            case UP:
                g.buttons = 0;
                host_input_set_buttons(0);
                buttons_changed = true;
                break;
            case KEY:
                if (c.b) host_input_push_key(0);
                host_input_push_key(c.a);
                break;
            case SHOT: {
                std::string path = g.shots + "/" + c.text + ".png";
                if (!host_write_screenshot(path.c_str()))
                    std::fprintf(stderr, "cannot write the screenshot %s\n", path.c_str());
                break;
            }
            case MOUNT:
                if (!dos_map_drive(char(c.a), c.text))
                    std::fprintf(stderr, "script line %d: cannot mount %s\n", c.line, c.text.c_str());
                break;
            case WAIT: break;
        }
        // Later commands wait for this one: the script's clock never runs behind the program's.
        if (g.script_clock < g.now) g.script_clock = g.now;
        ++g.next;
    }
}

void present_headless() {}
double now_headless() { return g.now; }
void wait_headless(double t) {
    if (t > g.now) g.now = t;
}

}  // namespace

const Backend& backend_headless() {
    static const Backend b = {"headless", open_headless, close_headless, poll_headless,
                              present_headless, now_headless, wait_headless};
    return b;
}

double headless_quiet_until_ms() { return g.quiet_until; }
double* headless_clock_ms() { return &g.now; }

int headless_parse_script(const char* text, size_t size) {
    std::vector<Command> commands;
    if (!parse_script(std::string(text, size), 1, &commands)) return -1;
    return static_cast<int>(commands.size());
}
