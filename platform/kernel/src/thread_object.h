// A thread the kernel starts, and the waitable object its handle names: signalled once the
// thread's procedure has returned.
#pragma once

#include "kernel_object.h"

namespace kernel {

class ThreadObject final : public WaitableObject {
public:
    ThreadObject(LPTHREAD_START_ROUTINE procedure, LPVOID argument);

    static bool IsKind(Kind kind) { return kind == Kind::Thread; }

    // Starts the Linux thread, suspended; false when it cannot be made.
    static std::shared_ptr<ThreadObject> Start(LPTHREAD_START_ROUTINE procedure, LPVOID argument,
                                               DWORD stackSize);

    DWORD Resume();  // the suspend count before the call
    std::optional<DWORD> ExitCode();  // none while the thread runs

    const std::shared_ptr<ThreadRecord>& Record() const { return record_; }

    // The stack a thread gets when its creator asks for the default (0).
    static constexpr std::size_t kDefaultStackSize = 256 * 1024;

private:
    std::optional<DWORD> TryAcquire(ThreadRecord& self) override;
    static void* Run(void* self);
    void End(DWORD exitCode);

    const LPTHREAD_START_ROUTINE procedure_;
    const LPVOID argument_;
    const std::shared_ptr<ThreadRecord> record_;
    std::atomic<std::uint32_t> resumed_{0};
    bool ended_ = false;  // under lock_
    DWORD exitCode_ = 0;  // under lock_
};

}  // namespace kernel
