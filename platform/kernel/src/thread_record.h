// What the kernel keeps for each thread that calls it: its id, last error, priority and the
// mutexes it owns.
#pragma once

#include <memory>
#include <mutex>
#include <sys/types.h>
#include <vector>

#include "windef.h"

namespace kernel {

class MutexObject;

struct ThreadRecord {
    ThreadRecord();

    const DWORD id;
    DWORD lastError = 0;

    // What the thread owns, so that it can abandon it when it ends. Only the thread itself
    // touches the list: a thread a mutex is handed to records it when its wait returns.
    void NoteOwned(MutexObject* mutex);
    void NoteReleased(MutexObject* mutex);
    void AbandonAll();

    // Priority 0 to 7. The thread applies the value itself when it starts running; afterwards a
    // change is applied at once through its Linux thread id.
    void SetPriority(int priority);
    int Priority();
    // On the thread itself: from now on priority changes take effect at once. A thread the kernel
    // started applies its priority here, before its procedure's first step.
    void StartRunning(bool applyPriority);

private:
    std::vector<MutexObject*> owned_;  // each keeps itself alive while owned

    std::mutex priorityLock_;
    int priority_ = 3;
    pid_t tid_ = 0;  // set once the thread runs
};

// The calling thread's record, made on first use.
ThreadRecord& CurrentThreadRecord();
// Makes `record` the calling thread's record; used by threads that the kernel starts.
void AdoptThreadRecord(std::shared_ptr<ThreadRecord> record);

}  // namespace kernel
