// Decimal numbers as the settings file and the command line give them.
#include "core/decimal.h"

#include <climits>

int parse_decimal(const char* text) {
    const char* p = text;
    int negative = 0;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Saturate instead of overflowing: a file may hold any run of digits.
    long long value = 0;
    const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > limit) {
            value = limit;
            // Keep consuming digits; the result is already at the limit.
        }
    }
    return negative ? (int)-value : (int)value;
}
