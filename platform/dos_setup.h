// Start-up of the DOS layer for the host core: the drives the title sees and where it starts.
#pragma once
#include <string>

struct HostOptions;

// Maps C: (the user's data folder, made on first use), D: (the title disc) and the --drive
// mappings, then makes options.start the current drive and folder. 1 ok; 0 with a one-line
// message on stderr when the start drive or folder cannot be used.
int dos_set_up_drives(const HostOptions& options);

// The host folder "printer" beside drive C's folder, made when missing (*made says so); empty
// when C is unmapped.
std::string dos_printer_folder(bool* made = nullptr);

// Every missing host folder along path (like mkdir -p); true when path is a folder at the end.
bool make_host_folders(const std::string& path);
