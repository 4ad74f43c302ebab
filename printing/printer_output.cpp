// The port functions every driver writes through: busy wait, Esc, and the abort that drops bytes.
#include "printing/printer_output.h"

#include "platform/printer_port.h"
#include "printing/print_drivers.h"
#include "printing/print_job.h"
#include "core/settings.h"

const char kPrinterNotReady[] = "Printer not ready. Press Esc to cancel.";

void printer_wait_ready() {
    PrintJob& job = g_print_job;
    bool told = false;
    for (;;) {
        // Only Esc ends the wait; a printer that is not ready (its sink failed or stalled) is
        // said in the status line, so the user knows why nothing moves.
        if (job.front.poll_key && job.front.poll_key() == 27) {
            job.abort = 1;
            return;
        }
        const int status = lpt_status(g_settings.lpt);
        if (status & LPT_NOT_BUSY) return;
        if (!told && (status & (LPT_IO_ERROR | LPT_TIME_OUT))) {
            print_status(kPrinterNotReady);
            told = true;
        }
    }
}

void printer_send_byte(int b) {
    PrintJob& job = g_print_job;
    if (job.abort) return;
    if (job.ready == 0) {
        printer_wait_ready();
        if (job.abort) return;
    }
    job.ready = lpt_send_byte(g_settings.lpt, b & 0xFF) & LPT_NOT_BUSY;
}

void printer_send_codes(std::initializer_list<int> values) {
    for (int v : values) {
        if (v == -1) break;
        printer_send_byte(v);
    }
}

void printer_send_string(const char* s) {
    for (; *s && !g_print_job.abort; ++s) printer_send_byte((unsigned char)*s);
}

void printer_send_block(const void* buffer, size_t n) {
    const unsigned char* p = (const unsigned char*)buffer;
    for (size_t i = 0; i < n && !g_print_job.abort; ++i) printer_send_byte(p[i]);
}

void printer_send_escape(const char* text) {
    printer_send_byte(27);
    printer_send_string(text);
}
