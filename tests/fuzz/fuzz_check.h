// What a fuzz target does when a property fails: it says which, then aborts, so that libFuzzer
// reports the input and keeps it. Not assert(): the fuzz build is optimised, with NDEBUG.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz_support {

[[noreturn]] inline void PropertyFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz_support

#define FUZZ_CHECK(condition) \
    ((condition) ? void(0) : fuzz_support::PropertyFailed(#condition, __FILE__, __LINE__))
