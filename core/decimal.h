// Decimal numbers as the settings file and the command line give them.
#pragma once

// Optional sign, then digits up to the first non-digit; no digits give 0.
// Values beyond the int range stay at its nearest end.
int parse_decimal(const char* text);
