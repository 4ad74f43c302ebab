// The run-time log "\vantapol\log.h", written only with -log.
#pragma once

extern int g_log_enabled;

// The log's file; without a drive letter it is taken on the drive current when the log is
// opened, and stays there while the program changes drives.
void set_run_log_file(const char* dos_path);
void open_run_log();
int log_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
