// The probe's record of its life: the statics' constructions and destructions as the run time
// and the class library report them, and the probe's own steps. Written to standard output in
// one piece at the very end, after the exit list, when the standard output stream is closed.
#include <cstring>
#include <unistd.h>

#include "probe.h"

namespace {

char g_record[4096];  // no constructor: usable before and after every static object
std::size_t g_length = 0;

__attribute__((destructor)) void WriteRecord() {
    for (std::size_t done = 0; done < g_length;) {
        const ssize_t n = ::write(1, g_record + done, g_length - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

void Record(const char* event) {
    const std::size_t n = std::strlen(event);
    if (g_length + n + 1 > sizeof g_record) return;
    std::memcpy(g_record + g_length, event, n);
    g_length += n;
    g_record[g_length++] = ' ';
}

extern "C" void CrtTraceStatic(const char* event) { Record(event); }
