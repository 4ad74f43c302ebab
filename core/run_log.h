// The run-time log "\vantapol\log.h", written only with -log.
#pragma once

extern int g_log_enabled;

void open_run_log();
int log_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
