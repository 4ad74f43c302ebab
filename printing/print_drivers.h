// The printer drivers: one call prints one page of the current job.
#pragma once

void print_dotmatrix_full();
void print_dotmatrix_half();
void print_laserjet_full();
void print_laserjet_half();
void print_stylus();
void print_paintjet();
void print_postscript();

// The page's last words: "Page complete." or, after an abort, "Printing aborted.".
void print_page_end_status();

// What the drivers share: "Printing %d%%...", the click wait, the ink of a sample (0 white .. 255
// black), Esc codes.
void print_progress(int percent);
void print_wait_click();
int print_ink(int x, int y);
void printer_send_escape(const char* text);  // byte 27, then the text
