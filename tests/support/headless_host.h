// Starting the headless host inside a test, with an optional input script.
#pragma once
#include <string>

#include "platform/host.h"

// Starts (or restarts) the headless backend with the given script; the script's end stops input
// instead of ending the process. Drives map to a fresh temporary C: and, when disc is given, D:.
void start_headless_host(const std::string& script = "", const std::string& disc = "");
std::string make_temp_folder(const char* tag);
