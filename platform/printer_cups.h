// Printer sinks that name a CUPS queue ("cups:QUEUE"), and the list of the host's queues.
#pragma once
#include <string>

// The queue named by a sink "cups:QUEUE", or nullptr when the sink names none.
const char* cups_queue_of(const std::string& sink);
// A queue name the sink takes: letters, digits and _ . + - (no shell or CUPS specials).
bool cups_queue_name_ok(const char* queue);
// The spooler command of a job: PostScript goes as PostScript (the spooler converts it for the
// printer), the printer languages go raw.
std::string cups_print_command(const char* queue, bool postscript);
// --list-printers: the host's CUPS queues as sinks, the default marked, on standard output.
// 1 when the spooler answered (even with no queue), 0 when it could not be asked.
int cups_list_printers();
