// Start-up and shutdown of vantapol, in their fixed orders.
#pragma once
#include "core/shell_calls.h"

// The whole program after the host has started: never returns.
[[noreturn]] void run_vantapol(int argc, const char* const* argv);

int start_up_services();  // 1 ok, 0 when the pointer images cannot be allocated
