// The class library's debug output: whole lines on standard error.
#include "afx.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void AfxTrace(LPCSTR lpszFormat, ...) {
    char line[512];
    va_list args;
    va_start(args, lpszFormat);
    std::vsnprintf(line, sizeof line, lpszFormat, args);
    va_end(args);
    // One write, so a line from another thread cannot cut into it.
    std::size_t n = std::strlen(line);
    if (n == 0 || line[n - 1] != '\n') {
        if (n == sizeof line - 1) --n;
        line[n++] = '\n';
    }
    std::fwrite(line, 1, n, stderr);
}
