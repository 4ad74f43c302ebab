// Start-up and shutdown of vantapol, in their fixed orders.
#pragma once

// The whole program after the host has started: never returns.
[[noreturn]] void run_vantapol(int argc, const char* const* argv);

int start_up_services();  // 1 ok, 0 when the pointer images cannot be allocated
// Orderly shutdown, then the process ends with status; the game menu hands over with 101 and 102.
[[noreturn]] void quit_with_status(int status);
