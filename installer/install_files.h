// The installation's file operations; each gives 1 on success and 0 on any failure.
#pragma once

enum { INSTALL_BASE_MAX = 48, INSTALL_NAME_MAX = 128 };

// Where the files come from and go, built at the start of an installation.
struct InstallPaths {
    char source_base[INSTALL_BASE_MAX] = "";  // "D:\vantapol\"
    char dest_base[INSTALL_BASE_MAX] = "";    // the destination path and "\"
    char dest_path[INSTALL_BASE_MAX] = "";    // the destination path
    int source_drive = 0;                     // 1 = A
    int dest_drive = 0;
    int entry = 0, entries = 1;               // k of n, for the total bar
};

extern InstallPaths g_install_paths;

// The start of every file operation: the message, a cleared file bar, the total bar.
void start_file_operation(const char* format, const char* path);

// A whole file through the copy buffer, the destination made afresh (as copy_entry copies).
int copy_file_pieces(const char* from, const char* to);
int copy_entry(const char* path);
int append_part(const char* path);
int unpack_entry(const char* path);
int unpack_in_place(const char* path);
int copy_and_convert(const char* path, const char* folder, const char* file_name, const char* folder16);
int convert_picture(const char* picture_path, const char* pal_path);
// The pictures of entry k's disc, from k on, converted ahead on other threads (the disc is in
// the drive); copy_and_convert takes a result only when it matches the files it then has.
void convert_ahead(int k);
void forget_converted_ahead();  // the conversions made ahead are dropped (the end of an installation)
int wait_for_disc(int disc);
int delete_dir(const char* path);
