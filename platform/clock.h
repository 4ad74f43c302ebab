// Clocks and waits: BIOS tick, DOS time of day, millisecond delay, vertical retrace.
#pragma once

void clock_delay_ms(int milliseconds);
unsigned clock_bios_ticks();         // low 16 bits of the 18.2 Hz tick count
long clock_time_of_day_hundredths(); // 0 .. 8,639,999, wraps at midnight
void clock_wait_retrace();           // returns as the next frame starts (60 Hz, 70 Hz at 350 rows)
double clock_now_ms();               // monotonic milliseconds since start-up (virtual when headless)
