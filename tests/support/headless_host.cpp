#include "support/headless_host.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every folder a test process makes goes when it ends (VTP_KEEP_TEMP=1 keeps them to look at).
// Only the process that made them removes them: a death test's child must not.
struct TempFolders {
    pid_t owner = getpid();
    std::vector<std::string> paths;
};

TempFolders& temp_folders() {
    static TempFolders* t = [] {
        auto* made = new TempFolders();
        std::atexit([] {
            TempFolders& all = temp_folders();
            const char* keep = std::getenv("VTP_KEEP_TEMP");
            if (getpid() != all.owner || (keep && *keep == '1')) return;
            std::error_code ignored;
            for (const std::string& p : all.paths) std::filesystem::remove_all(p, ignored);
        });
        return made;
    }();
    return *t;
}

}  // namespace

std::string make_temp_folder(const char* tag) {
    std::string pattern = std::string("/tmp/vtp-") + tag + "-XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    EXPECT_NE(made, nullptr);
    if (made) temp_folders().paths.push_back(pattern);
    return pattern;
}

void start_headless_host(const std::string& script, const std::string& disc) {
    host_stop();
    HostOptions o;
    o.headless = true;
    o.script_text = script;
    o.script_end_exits = false;
    // C: is a folder inside a fresh one, so the printer folder beside it is this run's own.
    const std::string root = make_temp_folder("run");
    o.drives['C' - 'A'] = root + "/C";
    mkdir(o.drives['C' - 'A'].c_str(), 0755);
    if (!disc.empty()) o.drives['D' - 'A'] = disc;
    o.shots = o.drives['C' - 'A'];
    ASSERT_EQ(host_start(o), 1);
}
