// The platform's clock for the layers above the kernel: timers run on the same scaled
// milliseconds as sleeps and wait time-outs.
#pragma once

#include <chrono>

#include "windef.h"

namespace kernel {

// How long `ms` platform milliseconds last in real time.
std::chrono::nanoseconds PlatformDuration(DWORD ms);

}  // namespace kernel
