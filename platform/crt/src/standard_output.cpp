// Installs the log sink under std::cout before anything else in the process writes to it.
#include <csignal>
#include <iostream>

#include "crt/static_trace.h"
#include "crt/stdout_buffer.h"

namespace crt {

namespace {

struct StandardOutputSetup {
    StdoutBuffer* buffer;

    StandardOutputSetup() {
        // A reader that has gone must not end the process: the write fails with EPIPE instead.
        struct sigaction old {};
        if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            std::signal(SIGPIPE, SIG_IGN);
        }
        static std::ios_base::Init streamsReady;  // std::cout exists from here on
        buffer = new StdoutBuffer(1);             // never destroyed: workers may outlive main
        std::cout.rdbuf(buffer);
        TraceStatic("stdout+");
    }

    // Among the last entries of the exit list: every static made after this one may still write.
    ~StandardOutputSetup() {
        TraceStatic("stdout-");
        buffer->Close();
    }
};

// Constructed among the run time's first statics, before any of the program's.
StandardOutputSetup g_setup __attribute__((init_priority(101)));

}  // namespace

StdoutBuffer& StandardOutput() { return *g_setup.buffer; }

}  // namespace crt
