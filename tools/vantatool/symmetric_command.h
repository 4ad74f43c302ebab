// vantatool render --method=symmetric.
#pragma once

// argv[0] is "render"; the --method option is among the rest. Exit status.
int run_symmetric_render(int argc, char** argv);
