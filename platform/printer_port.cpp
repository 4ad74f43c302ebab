// The printer ports: each job's bytes to a host file, a command's standard input, or a new file.
#include "platform/printer_port.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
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
#include "platform/printer_cups.h"

extern char** environ;

namespace {

enum { STATUS_READY = LPT_NOT_BUSY | 0x10, STATUS_TIME_OUT = LPT_TIME_OUT, STATUS_IO_ERROR = LPT_IO_ERROR };
enum { PIPE_BUFFER = 4096 };
const double kPipeCloseGraceMs = 5000;
const double kStallMs = 1000;        // a pipe that takes nothing for this long is not ready
const double kShutDownGraceMs = 2000;  // the title's end waits this long for a command, then ends it
const double kGroupGraceMs = 500;      // what a finished command left running gets after SIGTERM

enum SinkKind { SINK_CLOSED, SINK_FILE, SINK_PIPE, SINK_FAILED };

struct Port {
    bool overridden = false;
    std::string override_sink;
    std::string extension = ".prn";
    SinkKind kind = SINK_CLOSED;
    FILE* file = nullptr;
    std::string sink_name;  // for the messages on stderr
    std::string file_path, temp_path;  // the default sink writes temp_path, renamed to a new print-N
    std::string destination;  // where the last job went: a host path or "|COMMAND"; empty when it failed
    long start_size = 0;    // an appended file's size before the job, kept when the job fails
    bool made_file = false;    // the named file did not exist before the job: a failed job removes it
    bool made_folder = false;  // nor did the default sink's folder
    dev_t made_device = 0;
    ino_t made_inode = 0;
    int fd = -1;
    double last_progress_ms = 0;
    bool stall_told = false;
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

enum LeaderState { LEADER_RUNNING, LEADER_ENDED, LEADER_GONE };

// Whether the command's shell has ended; an ended one is left uncollected, so that its process
// id, which is its group's, cannot be given to another process meanwhile. GONE: it was collected
// elsewhere, and its id is no longer ours to signal.
LeaderState leader_state(pid_t leader) {
    siginfo_t info;
    memset(&info, 0, sizeof info);
    if (waitid(P_PID, (id_t)leader, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return LEADER_GONE;
    return info.si_pid != 0 ? LEADER_ENDED : LEADER_RUNNING;
}

// A command's shell has ended: what it started in the background (its group) goes too. The
// first signal goes while the uncollected shell still holds the group's id; after that the
// group's id stays taken for as long as any of it is left.
void end_group(pid_t leader) {
    if (leader_state(leader) == LEADER_GONE) return;
    kill(-leader, SIGTERM);
    waitpid(leader, nullptr, 0);
    const double deadline = monotonic_ms() + kGroupGraceMs;
    while (kill(-leader, 0) == 0) {
        if (monotonic_ms() >= deadline) {
            kill(-leader, SIGKILL);
            break;
        }
        poll(nullptr, 0, 5);
    }
}

void reap_finished() {
    for (size_t i = 0; i < g_unreaped.size();) {
        if (leader_state(g_unreaped[i]) != LEADER_RUNNING) {
            end_group(g_unreaped[i]);
            g_unreaped.erase(g_unreaped.begin() + (long)i);
        } else {
            ++i;
        }
    }
}

void fail(Port& p, int port, const std::string& what) {
    fprintf(stderr, "LPT%d (%s): %s\n", port + 1, p.sink_name.c_str(), what.c_str());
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

// The job is written to a hidden file and gets its print-N name only when it is complete.
FILE* open_new_job_file(const std::string& folder, std::string* temp) {
    for (int n = 0; n < 1000; ++n) {
        *temp = folder + "/.print-job" + std::to_string(n);
        int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fdopen(fd, "wb");
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

// A complete job file takes the next free print-N name; link never replaces an existing one.
bool name_job_file(const std::string& temp, const std::string& folder, const std::string& extension,
                   std::string* named) {
    for (int n = highest_job_number(folder) + 1; n < 1000000000; ++n) {
        std::string path = folder + "/print-" + std::to_string(n) + extension;
        *named = path;
        if (link(temp.c_str(), path.c_str()) == 0) {
            unlink(temp.c_str());
            return true;
        }
        if (errno == EEXIST) continue;
        // A file system without links: the first name that is free.
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) return rename(temp.c_str(), path.c_str()) == 0;
    }
    return false;
}

void open_file(Port& p, int port, FILE* f, const std::string& path) {
    if (!f) {
        fail(p, port, "cannot write " + path + ": " + strerror(errno));
        return;
    }
    // Only a regular file is a file sink's own file; a device or FIFO would never end.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(f);
        fail(p, port, "cannot write " + path + ": not a regular file");
        return;
    }
    p.start_size = (long)st.st_size;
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
    // Its own process group, so that the title's end can end the command with what it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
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
    p.last_progress_ms = monotonic_ms();
    p.stall_told = false;
}

void open_sink(Port& p, int port) {
    const std::string& sink = configured_sink(port);
    p.sink_name = sink.empty() ? "print-N" + p.extension : sink;
    p.file_path.clear();
    p.temp_path.clear();
    if (!sink.empty() && sink[0] == '|') {
        open_pipe(p, port, sink.substr(1));
        p.destination = sink;
    } else if (cups_queue_of(sink)) {
        const std::string command = cups_print_command(cups_queue_of(sink), p.extension == ".ps");
        open_pipe(p, port, command);
        p.destination = "|" + command;
    } else if (!sink.empty()) {
        // Each job appended; opened without waiting, so a FIFO with no reader fails at once.
        // Made new only with O_EXCL, so that the port knows the file is its own to remove.
        const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
        int fd = open(sink.c_str(), flags);
        p.made_file = false;
        if (fd < 0 && errno == ENOENT) {
            fd = open(sink.c_str(), flags | O_CREAT | O_EXCL, 0666);
            p.made_file = fd >= 0;
            // There after all (or a link to nowhere): as before, not the port's own.
            if (fd < 0 && errno == EEXIST) fd = open(sink.c_str(), flags | O_CREAT, 0666);
        }
        FILE* f = fd >= 0 ? fdopen(fd, "ab") : nullptr;
        if (fd >= 0 && !f) {
            close(fd);
            if (p.made_file) unlink(sink.c_str());
            p.made_file = false;
        }
        if (f) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        struct stat st;
        if (f && p.made_file && fstat(fd, &st) == 0) {
            p.made_device = st.st_dev;
            p.made_inode = st.st_ino;
        }
        open_file(p, port, f, sink);
        if (p.kind == SINK_FILE) p.file_path = p.destination = sink;
    } else {
        std::string folder = dos_printer_folder(&p.made_folder);
        if (folder.empty()) {
            fail(p, port, "no folder for the printer's files (drive C is not mapped)");
            return;
        }
        std::string temp;
        FILE* f = open_new_job_file(folder, &temp);
        open_file(p, port, f, folder);
        if (p.kind == SINK_FILE) {
            p.temp_path = temp;
            p.file_path = folder;
        } else if (p.made_folder) {
            rmdir(folder.c_str());
        }
    }
}

// The end of a file sink's job: every byte checked, on the disk, then named. A job that could
// not be written whole leaves an appended file as it was before the job, and no new file.
void close_file(Port& p, int port) {
    bool ok = p.kind == SINK_FILE && fflush(p.file) == 0 && !ferror(p.file) && fsync(fileno(p.file)) == 0;
    if (!ok && p.temp_path.empty() && !p.file_path.empty()) {
        if (ftruncate(fileno(p.file), p.start_size) != 0) {
            // Nothing more to be done: the message below says the job is not whole.
        }
    }
    if (fclose(p.file) != 0) ok = false;
    p.file = nullptr;
    if (!p.temp_path.empty()) {
        if (!ok || !name_job_file(p.temp_path, p.file_path, p.extension, &p.destination)) {
            unlink(p.temp_path.c_str());
            ok = false;
        }
        // The folder made for this job goes with it; rmdir leaves a folder anything else is in.
        if (!ok && p.made_folder) rmdir(p.file_path.c_str());
    } else if (!ok && p.made_file) {
        // A file the job made is removed only while the name still leads to that very file.
        struct stat st;
        if (lstat(p.file_path.c_str(), &st) == 0 && st.st_dev == p.made_device && st.st_ino == p.made_inode)
            unlink(p.file_path.c_str());
    }
    p.made_file = p.made_folder = false;
    if (!ok) p.destination.clear();
    if (!ok && p.kind == SINK_FILE) fprintf(stderr, "LPT%d (%s): the job could not be written whole\n", port + 1, p.sink_name.c_str());
}

// Moves what the pipe takes now; false when the command has gone.
bool flush_pipe(Port& p, int port) {
    while (p.used > 0) {
        ssize_t n = write(p.fd, p.buffer, p.used);
        if (n > 0) {
            p.last_progress_ms = monotonic_ms();
            p.stall_told = false;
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

// A command that has ended takes no more bytes: its sink has failed.
bool command_running(Port& p, int port) {
    if (p.child < 0 || leader_state(p.child) == LEADER_RUNNING) return true;
    end_group(p.child);
    p.child = -1;
    fail(p, port, "the printer command ended before the job");
    return false;
}

int pipe_status(Port& p, int port) {
    if (p.used == PIPE_BUFFER && flush_pipe(p, port) && p.used == PIPE_BUFFER) {
        if (!command_running(p, port)) return STATUS_IO_ERROR;
        double stalled = monotonic_ms() - p.last_progress_ms;
        // Headless, the wait for a busy pipe is real time: the virtual clock stays where it is,
        // so a slow command gets its job and the script goes on after it. Only a pipe stalled
        // past kStallMs lets the clock move again, so that the script's Esc can come.
        if (host_is_headless() && stalled < kStallMs) {
            pollfd w = {p.fd, POLLOUT, 0};
            poll(&w, 1, (int)(kStallMs - stalled) + 1);
            if (flush_pipe(p, port) && p.used < PIPE_BUFFER) return STATUS_READY;
            if (p.kind != SINK_PIPE || !command_running(p, port)) return STATUS_IO_ERROR;
            stalled = monotonic_ms() - p.last_progress_ms;
        }
        if (stalled < kStallMs) return 0;  // busy
        if (!p.stall_told) {
            fprintf(stderr, "LPT%d (%s): the printer command takes no input\n", port + 1, p.sink_name.c_str());
            p.stall_told = true;
        }
        return STATUS_TIME_OUT;
    }
    return p.kind == SINK_PIPE ? STATUS_READY : STATUS_IO_ERROR;
}

void close_pipe(Port& p, int port) {
    const double deadline = monotonic_ms() + kPipeCloseGraceMs;
    // A command that has stalled is not waited for again: the job ended without it.
    const bool stalled = monotonic_ms() - p.last_progress_ms >= kStallMs && p.used > 0;
    while (!stalled && p.kind == SINK_PIPE && p.used > 0 && flush_pipe(p, port) && p.used > 0) {
        pollfd w = {p.fd, POLLOUT, 0};
        int left = (int)(deadline - monotonic_ms());
        if (left <= 0 || poll(&w, 1, left) <= 0) break;
    }
    close(p.fd);
    p.fd = -1;
    // The command has its end of input; give it a moment to finish, never forever.
    while (p.child >= 0) {
        if (leader_state(p.child) != LEADER_RUNNING) {
            end_group(p.child);
            break;
        }
        if (stalled || monotonic_ms() >= deadline) {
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
    g_ports[port].destination.clear();
    g_ports[port].extension = file_extension ? file_extension : ".prn";
}

int lpt_end_job(int port) {
    if (!valid(port)) return 0;
    Port& p = g_ports[port];
    if (p.file) close_file(p, port);
    if (p.fd >= 0) close_pipe(p, port);
    if (p.kind == SINK_FAILED) p.destination.clear();
    const bool failed = p.kind != SINK_CLOSED && p.destination.empty();
    p.kind = SINK_CLOSED;
    return failed ? 0 : 1;
}

const char* lpt_job_destination(int port) { return valid(port) ? g_ports[port].destination.c_str() : ""; }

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

void lpt_shut_down() {
    for (int port = 0; port < 3; ++port) lpt_end_job(port);
    const double deadline = monotonic_ms() + kShutDownGraceMs;
    reap_finished();
    while (!g_unreaped.empty() && monotonic_ms() < deadline) {
        poll(nullptr, 0, 10);
        reap_finished();
    }
    // Still running: ended with its process group, firmly when asking is not enough (a shell
    // that ends on the signal has its group ended by reap_finished).
    for (pid_t child : g_unreaped) kill(-child, SIGTERM);
    const double term_deadline = monotonic_ms() + 500;
    while (!g_unreaped.empty() && monotonic_ms() < term_deadline) {
        poll(nullptr, 0, 10);
        reap_finished();
    }
    for (pid_t child : g_unreaped) {
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    g_unreaped.clear();
}
