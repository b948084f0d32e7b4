#include "thread_record.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "mutex_object.h"

namespace kernel {

namespace {

std::atomic<DWORD> g_nextThreadId{1};

pid_t LinuxThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// The process's nice value at load: "normal" means what the process was started with.
const int g_baseNice = getpriority(PRIO_PROCESS, 0);

// Priorities 0 to 6 as nice offsets from normal; 7, idle, is SCHED_IDLE. Raising priority needs
// privileges; without them the call fails and the thread stays where it is.
constexpr int kNiceOffset[7] = {-15, -10, -5, 0, 5, 10, 15};

void ApplyPriority(pid_t tid, int priority) {
    sched_param param{};
    if (priority == 7) {
        sched_setscheduler(tid, SCHED_IDLE, &param);
        return;
    }
    if (sched_getscheduler(tid) == SCHED_IDLE) sched_setscheduler(tid, SCHED_OTHER, &param);
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid),
                std::clamp(g_baseNice + kNiceOffset[priority], -20, 19));
}

// Holds the calling thread's record; a thread that ends owning mutexes abandons them here. The
// process's first thread does not: its end is the process's exit, which abandons nothing.
struct CurrentRecord {
    std::shared_ptr<ThreadRecord> record;
    ~CurrentRecord() {
        if (record && LinuxThreadId() != getpid()) record->AbandonAll();
    }
};
thread_local CurrentRecord t_current;

}  // namespace

ThreadRecord::ThreadRecord() : id(g_nextThreadId.fetch_add(1, std::memory_order_relaxed)) {}

void ThreadRecord::AddOwned(std::shared_ptr<MutexObject> mutex) {
    std::lock_guard guard(ownedLock_);
    owned_.push_back(std::move(mutex));
}

void ThreadRecord::RemoveOwned(const MutexObject* mutex) {
    std::lock_guard guard(ownedLock_);
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [mutex](const auto& m) { return m.get() == mutex; });
    if (it != owned_.end()) owned_.erase(it);
}

void ThreadRecord::AbandonAll() {
    std::vector<std::shared_ptr<MutexObject>> owned;
    {
        std::lock_guard guard(ownedLock_);
        owned.swap(owned_);
    }
    for (const auto& mutex : owned) mutex->Abandon(*this);
}

void ThreadRecord::SetPriority(int priority) {
    std::lock_guard guard(priorityLock_);
    priority_ = priority;
    if (tid_ != 0) ApplyPriority(tid_, priority);
}

int ThreadRecord::Priority() {
    std::lock_guard guard(priorityLock_);
    return priority_;
}

void ThreadRecord::StartRunning(bool applyPriority) {
    std::lock_guard guard(priorityLock_);
    tid_ = LinuxThreadId();
    // A new Linux thread inherits its creator's scheduling, so even "normal" is applied.
    if (applyPriority) ApplyPriority(tid_, priority_);
}

ThreadRecord& ThreadRecord::Current() {
    if (!t_current.record) {
        t_current.record = std::make_shared<ThreadRecord>();
        t_current.record->StartRunning(false);
    }
    return *t_current.record;
}

void ThreadRecord::Adopt(std::shared_ptr<ThreadRecord> record) { t_current.record = std::move(record); }

}  // namespace kernel
