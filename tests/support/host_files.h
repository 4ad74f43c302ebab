// Host files, screenshots and program runs, for the tests that drive the real binaries.
#pragma once
#include <string>
#include <vector>

void make_folders(const std::string& host_path);  // like mkdir -p
void write_bytes(const std::string& host_path, const std::string& bytes);
std::string read_bytes(const std::string& host_path);  // empty when missing
bool host_file_exists(const std::string& host_path);
// Every name in a host folder, hidden ones too, in byte order; empty when there is no folder.
std::vector<std::string> list_folder(const std::string& host_path);

// A PNG as 8-bit RGB rows; false when it cannot be read.
bool read_png_rgb(const std::string& png_path, int* width, int* height, std::vector<unsigned char>* rgb);

struct RunResult {
    int status = -1;
    std::string out, err;
};

// Runs args[0] with its arguments, standard output and error kept in work_folder; the exit
// status, or 128 + the signal that ended it.
RunResult run_program(const std::vector<std::string>& args, const std::string& work_folder);
