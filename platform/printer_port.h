// The BIOS printer service over the host's printer sinks. Status bit 7 set = not busy.
#pragma once

enum { LPT_NOT_BUSY = 0x80, LPT_IO_ERROR = 0x08, LPT_TIME_OUT = 0x01 };
// Not ready: the sink has failed (LPT_IO_ERROR: its command ended or its file cannot be written)
// or has taken nothing for a second while bytes wait (LPT_TIME_OUT, cleared when it takes more).

int lpt_send_byte(int port, int byte);  // port 0..2; returns the status after the byte
int lpt_status(int port);
// A job is one press of "Print": its sink is opened at the first byte and closed here.
void lpt_begin_job(int port, const char* file_extension);  // ".prn" or ".ps" for the default sink
// 0 when the job's bytes could not all be handed on (the sink failed).
int lpt_end_job(int port);
// Where the port's last job went: the host file it was written to, or "|COMMAND"; empty when
// the job sent nothing or its sink failed. Kept until the next job begins.
const char* lpt_job_destination(int port);

// A sink for the port in place of its --lptN option, from the next job on (tests, benchmarks):
// a host file name, "|COMMAND", "cups:QUEUE", or "" for a new file per job; nullptr goes back to the option.
void lpt_set_sink(int port, const char* sink);

// At the title's end: every job ended, and a printer command still running is given a bounded
// time to finish and then ended, never left behind.
void lpt_shut_down();
