#include "support/headless_host.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

std::string make_temp_folder(const char* tag) {
    std::string pattern = std::string("/tmp/vtp-") + tag + "-XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    EXPECT_NE(made, nullptr);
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
