// The command line of vantapol: -log, -mouse with three speeds, -resume.
#pragma once

struct StartOptions {
    int log = 0;
    int resume = 0;
    int speed_h = -1;  // -1: not given
    int speed_v = 0;
    int speed_threshold = 0;
};

extern StartOptions g_start_options;

// Arguments 1 .. argc - 1, compared exactly (case matters); anything else is ignored.
void parse_command_line(int argc, const char* const* argv, StartOptions* options);
