// Shared fixtures of the shell tests: folders, files, test pictures, screenshots, program runs.
#pragma once
#include "support/host_files.h"
#include "support/shot.h"
#include <string>
#include <vector>

std::string temp_folder(const char* tag);

// Starts the headless host in process with C: at c_folder (its VANTINST made) and C:\VANTINST current.
void start_dos(const std::string& c_folder);

// A 640x480 GIF of 16 colours: entries 0..3 the interface greys, 4 the fill colour.
void write_test_gif(const std::string& host_path, Rgb fill);


// Runs the vantapol binary headless with the script; host options first, then the title's arguments.
RunResult run_vantapol_binary(const std::vector<std::string>& arguments, const std::string& script,
                              const std::string& work_folder);

// The 16 lines that default settings write.
extern const char kDefaultConfig[];
