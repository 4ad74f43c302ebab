// The run-time log, written only with -log.
#pragma once

extern int g_log_enabled;

// The log's file ("\\vantapol\\log.h" until set). Without a drive letter it is taken on the drive
// current when the log is opened, a bare name in that drive's current folder; it stays there
// while the program changes drives.
void set_run_log_file(const char* dos_path);
void open_run_log();
int log_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
