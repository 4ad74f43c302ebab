// The starter script with a stand-in vantapol and stand-in games: hand-over, resume, statuses.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "gallery_fixture.h"

extern char** environ;

namespace {

// A stand-in vantapol: logs its arguments, then ends with the next status of its list.
const char kFakeVantapol[] =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "line=vantapol; for a in \"$@\"; do line=\"$line [$a]\"; done; echo \"$line\" >> \"$dir/../log\"\n"
    "status=$(head -n 1 \"$dir/../statuses\"); sed -i 1d \"$dir/../statuses\"\n"
    "exit \"$status\"\n";

void write_program(const std::string& path, const std::string& text) {
    write_bytes(path, text);
    // A program started by its path needs the execute bit; the starter itself is handed to
    // /bin/sh.
    chmod(path.c_str(), 0755);
}

// No case expects status 55, so a game's own status passed on as the starter's would fail the
// test.
std::string fake_game(const char* name) {
    return std::string("#!/bin/sh\nline=") + name +
           "; for a in \"$@\"; do line=\"$line [$a]\"; done; echo \"$line\" >> \"$(dirname \"$0\")/../log\"\nexit 55\n";
}

struct StarterRun {
    // Stays -1 if the spawn fails or a signal ends the script.
    int status = -1;
    std::string log, err;
};

StarterRun run_starter(const std::string& statuses, bool with_vantapol, const std::vector<std::string>& games_beside,
                       const std::vector<std::string>& games_on_path) {
    const std::string root = temp_root("go");
    const std::string bin = root + "/bin", path_dir = root + "/path";
    make_folders(bin);
    make_folders(path_dir);
    write_program(bin + "/vantapolis-go", read_bytes(VTP_SOURCE_DIR "/tools/go"));
    if (with_vantapol) write_program(bin + "/vantapol", kFakeVantapol);
    for (const std::string& g : games_beside) write_program(bin + "/" + g, fake_game(g.c_str()));
    for (const std::string& g : games_on_path) write_program(path_dir + "/" + g, fake_game(g.c_str()));
    write_bytes(root + "/statuses", statuses);
    write_bytes(root + "/log", "");

    // The last argument holds a space: passed on whole it logs as [two words], split it would log
    // as [two] [words].
    std::vector<std::string> args = {"/bin/sh", bin + "/vantapolis-go", "-log", "--scale=3", "two words"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change before the spawn.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::string path_var = "PATH=" + path_dir + ":/usr/bin:/bin";
    // PATH is the child's whole environment, and path_dir is searched before the system folders.
    char* envp[] = {&path_var[0], nullptr};
    const std::string err_path = root + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    StarterRun r;
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp) == 0) {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.log = read_bytes(root + "/log");
    r.err = read_bytes(err_path);
    return r;
}

const std::string kArgs = " [-log] [--scale=3] [two words]";
const std::string kRun = "vantapol [--script-part=1]" + kArgs + "\n";
// The n-th program of the run, each with the starter's arguments.
std::string game(int n, int part) {
    return "vantapolis-game" + std::to_string(n) + " [--script-part=" + std::to_string(part) + "]" + kArgs + "\n";
}
std::string resume(int part) { return "vantapol [--script-part=" + std::to_string(part) + "]" + kArgs + " [-resume]\n"; }

TEST(Starter, HandsOverToTheGamesAndResumes) {
    const struct Case {
        const char* what;
        std::string statuses;
        std::vector<std::string> beside, on_path;
        int status;
        std::string log;
        const char* err;  // a part of standard error, or ""
    } cases[] = {
        {"plain exit", "0\n", {}, {}, 0, kRun, ""},
        {"other statuses end the starter", "3\n", {"vantapolis-game1"}, {}, 3, kRun, ""},
        {"100 is no game", "100\n", {"vantapolis-game1"}, {}, 100, kRun, ""},
        {"103 is no game", "103\n", {"vantapolis-game1"}, {}, 103, kRun, ""},
        {"first game", "101\n0\n", {"vantapolis-game1", "vantapolis-game2"}, {}, 0,
         kRun + game(1, 2) + resume(3), ""},
        {"second game, found on PATH", "102\n0\n", {}, {"vantapolis-game2"}, 0, kRun + game(2, 2) + resume(3),
         ""},
        {"again and again, a missing game skipped", "102\n101\n7\n", {"vantapolis-game2"}, {}, 7,
         kRun + game(2, 2) + resume(3) + resume(5), "vantapolis-game1 is not installed"},
    };
    // In the last case part 1 ends with 102, so game 2 runs as part 2; part 3 ends with 101, but
    // game 1 is missing, so part 4 leaves no log line; part 5 ends with 7, which becomes the
    // starter's status.
    for (const Case& c : cases) {
        const StarterRun r = run_starter(c.statuses, true, c.beside, c.on_path);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_EQ(r.log, c.log) << c.what;
        // An empty err is found at position 0, so those cases accept any standard error.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST(Starter, WithoutVantapolSaysSo) {
    const StarterRun r = run_starter("0\n", false, {}, {});
    EXPECT_EQ(r.status, 127);
    EXPECT_NE(r.err.find("vantapol is not installed"), std::string::npos) << r.err;
}

}  // namespace
