// Tells a test program that defines CrtTraceStatic of a static object's construction or
// destruction; costs a null test elsewhere.
#pragma once

extern "C" void CrtTraceStatic(const char* event) __attribute__((weak));

namespace crt {

inline void TraceStatic(const char* event) {
    if (CrtTraceStatic != nullptr) CrtTraceStatic(event);
}

}  // namespace crt
