// The process's exit, for the platform's layers: workers park instead of running on into
// objects that exit destroys.
#pragma once

namespace kernel {

// Brackets one platform call. On a thread the kernel started, once the process's exit has
// begun, entering the call or returning from it parks the thread for good; calls nested inside
// it count as one. Other threads pass through unchanged.
class PlatformCall {
public:
    PlatformCall();
    ~PlatformCall();
    PlatformCall(const PlatformCall&) = delete;
    PlatformCall& operator=(const PlatformCall&) = delete;
};

// Begins the process's exit on the calling thread: from now on every worker parks at its next
// platform call, or when it returns from the one it is in. Returns once no worker runs program
// code, so that the exit list may destroy what workers use.
void BeginProcessExit();

}  // namespace kernel
