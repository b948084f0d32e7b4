// The kernel's clock: sleeps and time-outs in milliseconds, scaled by the test seam.
#pragma once

#include <ctime>

#include "windef.h"

namespace kernel {

// The absolute CLOCK_MONOTONIC time at which a span of `ms` platform milliseconds from now ends.
timespec DeadlineAfter(DWORD ms);

// Sleeps for `ms` platform milliseconds; INFINITE never returns.
void SleepFor(DWORD ms);

}  // namespace kernel
