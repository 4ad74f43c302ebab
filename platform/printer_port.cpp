// The printer ports: each job's bytes to a host file, a command's standard input, or a new file.
#include "platform/printer_port.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos_setup.h"
#include "platform/host.h"

extern char** environ;

namespace {

enum { STATUS_READY = LPT_NOT_BUSY | 0x10, STATUS_TIME_OUT = 0x01, STATUS_IO_ERROR = 0x08 };
enum { PIPE_BUFFER = 4096 };
const double kPipeCloseGraceMs = 5000;

enum SinkKind { SINK_CLOSED, SINK_FILE, SINK_PIPE, SINK_FAILED };

struct Port {
    bool overridden = false;
    std::string override_sink;
    std::string extension = ".prn";
    SinkKind kind = SINK_CLOSED;
    FILE* file = nullptr;
    int fd = -1;
    pid_t child = -1;
    unsigned char buffer[PIPE_BUFFER];
    size_t used = 0;
};

Port g_ports[3];
std::vector<pid_t> g_unreaped;  // commands that had not ended when their job did

double monotonic_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void reap_finished() {
    for (size_t i = 0; i < g_unreaped.size();) {
        if (waitpid(g_unreaped[i], nullptr, WNOHANG) != 0) {
            g_unreaped.erase(g_unreaped.begin() + (long)i);
        } else {
            ++i;
        }
    }
}

void fail(Port& p, int port, const std::string& what) {
    fprintf(stderr, "LPT%d: %s\n", port + 1, what.c_str());
    p.kind = SINK_FAILED;
}

const std::string& configured_sink(int port) {
    const Port& p = g_ports[port];
    return p.overridden ? p.override_sink : host_options().lpt[port];
}

// The highest N of "print-N.prn" or "print-N.ps" in the folder, 0 when there is none.
int highest_job_number(const std::string& folder) {
    int highest = 0;
    DIR* d = opendir(folder.c_str());
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (strncmp(name, "print-", 6) != 0) continue;
        char* end = nullptr;
        long n = strtol(name + 6, &end, 10);
        if (end == name + 6 || n <= 0 || n > 1000000000) continue;
        if (strcmp(end, ".prn") == 0 || strcmp(end, ".ps") == 0)
            if (n > highest) highest = (int)n;
    }
    closedir(d);
    return highest;
}

FILE* open_new_job_file(const std::string& folder, const std::string& extension, std::string* path) {
    for (int n = highest_job_number(folder) + 1;; ++n) {
        *path = folder + "/print-" + std::to_string(n) + extension;
        int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fdopen(fd, "wb");
        if (errno != EEXIST) return nullptr;
    }
}

void open_file(Port& p, int port, FILE* f, const std::string& path) {
    if (!f) {
        fail(p, port, "cannot write " + path + ": " + strerror(errno));
        return;
    }
    // Buffered: no system call per byte.
    setvbuf(f, nullptr, _IOFBF, 1 << 16);
    p.file = f;
    p.kind = SINK_FILE;
}

void open_pipe(Port& p, int port, const std::string& command) {
    static bool sigpipe_ignored = false;
    if (!sigpipe_ignored) {
        // A command that stops reading must not end the title: its write fails instead.
        signal(SIGPIPE, SIG_IGN);
        sigpipe_ignored = true;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        fail(p, port, std::string("cannot make a pipe: ") + strerror(errno));
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    char sh[] = "/bin/sh", dash_c[] = "-c";
    std::string text = command;
    char* argv[] = {sh, dash_c, &text[0], nullptr};
    pid_t child = -1;
    int rc = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[0]);
    if (rc != 0) {
        close(ends[1]);
        fail(p, port, "cannot start " + command + ": " + strerror(rc));
        return;
    }
    // Non-blocking, so that a full pipe reads as a busy printer and Esc can end the wait.
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    p.fd = ends[1];
    p.child = child;
    p.used = 0;
    p.kind = SINK_PIPE;
}

void open_sink(Port& p, int port) {
    const std::string& sink = configured_sink(port);
    if (!sink.empty() && sink[0] == '|') {
        open_pipe(p, port, sink.substr(1));
    } else if (!sink.empty()) {
        open_file(p, port, fopen(sink.c_str(), "ab"), sink);  // each job appended
    } else {
        std::string folder = dos_printer_folder();
        if (folder.empty()) {
            fail(p, port, "no folder for the printer's files (drive C is not mapped)");
            return;
        }
        std::string path;
        FILE* f = open_new_job_file(folder, p.extension, &path);
        open_file(p, port, f, path);
    }
}

// Moves what the pipe takes now; false when the command has gone.
bool flush_pipe(Port& p, int port) {
    while (p.used > 0) {
        ssize_t n = write(p.fd, p.buffer, p.used);
        if (n > 0) {
            memmove(p.buffer, p.buffer + n, p.used - (size_t)n);
            p.used -= (size_t)n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else {
            fail(p, port, std::string("the printer command stopped taking bytes: ") + strerror(errno));
            return false;
        }
    }
    return true;
}

int pipe_status(Port& p, int port) {
    if (p.used == PIPE_BUFFER && flush_pipe(p, port) && p.used == PIPE_BUFFER) return 0;  // busy
    return p.kind == SINK_PIPE ? STATUS_READY : STATUS_IO_ERROR;
}

void close_pipe(Port& p, int port) {
    const double deadline = monotonic_ms() + kPipeCloseGraceMs;
    while (p.kind == SINK_PIPE && p.used > 0 && flush_pipe(p, port) && p.used > 0) {
        pollfd w = {p.fd, POLLOUT, 0};
        int left = (int)(deadline - monotonic_ms());
        if (left <= 0 || poll(&w, 1, left) <= 0) break;
    }
    close(p.fd);
    p.fd = -1;
    // The command has its end of input; give it a moment to finish, never forever.
    while (waitpid(p.child, nullptr, WNOHANG) == 0) {
        if (monotonic_ms() >= deadline) {
            g_unreaped.push_back(p.child);
            break;
        }
        poll(nullptr, 0, 2);
    }
    p.child = -1;
    p.used = 0;
}

bool valid(int port) { return port >= 0 && port < 3; }

}  // namespace

void lpt_set_sink(int port, const char* sink) {
    if (!valid(port)) return;
    g_ports[port].overridden = sink != nullptr;
    g_ports[port].override_sink = sink ? sink : "";
}

void lpt_begin_job(int port, const char* file_extension) {
    if (!valid(port)) return;
    lpt_end_job(port);
    reap_finished();
    g_ports[port].extension = file_extension ? file_extension : ".prn";
}

void lpt_end_job(int port) {
    if (!valid(port)) return;
    Port& p = g_ports[port];
    if (p.file) {
        if (fclose(p.file) != 0 && p.kind == SINK_FILE)
            fprintf(stderr, "LPT%d: the job could not be written whole\n", port + 1);
        p.file = nullptr;
    }
    if (p.fd >= 0) close_pipe(p, port);
    p.kind = SINK_CLOSED;
}

int lpt_send_byte(int port, int byte) {
    if (!valid(port)) return STATUS_TIME_OUT | STATUS_IO_ERROR;
    Port& p = g_ports[port];
    if (p.kind == SINK_CLOSED) open_sink(p, port);
    switch (p.kind) {
    case SINK_FILE:
        if (putc(byte & 0xFF, p.file) == EOF) {
            fail(p, port, std::string("write failed: ") + strerror(errno));
            return STATUS_IO_ERROR;
        }
        return STATUS_READY;  // a file is never busy
    case SINK_PIPE:
        if (p.used == PIPE_BUFFER && pipe_status(p, port) != STATUS_READY) return STATUS_TIME_OUT;  // not taken
        p.buffer[p.used++] = (unsigned char)byte;
        return pipe_status(p, port);
    default:
        return STATUS_IO_ERROR;
    }
}

int lpt_status(int port) {
    if (!valid(port)) return STATUS_TIME_OUT | STATUS_IO_ERROR;
    Port& p = g_ports[port];
    switch (p.kind) {
    case SINK_CLOSED:
    case SINK_FILE: return STATUS_READY;
    case SINK_PIPE: return pipe_status(p, port);
    default: return STATUS_IO_ERROR;
    }
}
