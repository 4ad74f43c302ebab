// Bytes to the printer of Settings.lpt, one at a time, with the busy wait and the Esc abort.
#pragma once
#include <cstddef>
#include <initializer_list>

extern const char kPrinterNotReady[];  // the status line while the printer is not ready

void printer_send_byte(int b);
void printer_wait_ready();
// Sends each value as one byte, stopping at a -1 end marker when there is one.
void printer_send_codes(std::initializer_list<int> values);
void printer_send_string(const char* s);
void printer_send_block(const void* buffer, size_t n);
