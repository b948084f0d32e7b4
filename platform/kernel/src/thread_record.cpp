#include "thread_record.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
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

int NiceFor(int priority) { return std::clamp(g_baseNice + kNiceOffset[priority], -20, 19); }

bool HasSysNice() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return false;
    char line[256];
    unsigned long long caps = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "CapEff: %llx", &caps) == 1) break;
    }
    std::fclose(status);
    constexpr int kCapSysNice = 23;
    return (caps >> kCapSysNice) & 1;
}

// Whether a thread lowered from `priority` may be raised back to it: without CAP_SYS_NICE,
// RLIMIT_NICE says how far up a thread may go, and by default that is nowhere.
bool CanComeBackTo(int priority) {
    static const bool sysNice = HasSysNice();
    if (sysNice) return true;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) return false;
    return limit.rlim_cur == RLIM_INFINITY || 20 - static_cast<long>(limit.rlim_cur) <= NiceFor(priority);
}

void ApplyPriority(pid_t tid, int priority) {
    sched_param param{};
    if (priority == 7) {
        sched_setscheduler(tid, SCHED_IDLE, &param);
        return;
    }
    if (sched_getscheduler(tid) == SCHED_IDLE) sched_setscheduler(tid, SCHED_OTHER, &param);
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(priority));
}

// The calling thread's record. The pointer has no destructor, so it stays usable during the
// process's exit; the process's first thread keeps its record to the end, since its end is the
// process's exit, which abandons nothing.
thread_local ThreadRecord* t_record = nullptr;

// Never destroyed: the first thread's record lasts as long as the process.
std::shared_ptr<ThreadRecord>& MainThreadRecord() {
    static auto* const record = new std::shared_ptr<ThreadRecord>;
    return *record;
}

// Another thread that ends owning mutexes abandons them here.
struct Reaper {
    std::shared_ptr<ThreadRecord> record;
    ~Reaper() {
        if (record) record->AbandonAll();
    }
};
thread_local Reaper t_reaper;

}  // namespace

ThreadRecord::ThreadRecord() : id(g_nextThreadId.fetch_add(1, std::memory_order_relaxed)) {}

void ThreadRecord::NoteOwned(MutexObject* mutex) {
    if (std::find(owned_.begin(), owned_.end(), mutex) == owned_.end()) owned_.push_back(mutex);
}

void ThreadRecord::NoteReleased(MutexObject* mutex) {
    auto it = std::find(owned_.begin(), owned_.end(), mutex);
    if (it != owned_.end()) owned_.erase(it);
}

void ThreadRecord::AbandonAll() {
    std::vector<MutexObject*> owned;
    owned.swap(owned_);
    for (MutexObject* mutex : owned) mutex->Abandon(*this);
}

void ThreadRecord::SetPriority(int priority) {
    std::lock_guard guard(priorityLock_);
    const int before = priority_;
    priority_ = priority;
    if (tid_ == 0) return;
    // A running thread is lowered only where it can be raised back, so that a thread that
    // idles for a while (as the user interface thread between its searches) does not stay at
    // idle for good. It still reports the priority it was given.
    if (priority > before && !CanComeBackTo(before)) return;
    ApplyPriority(tid_, priority);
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

ThreadRecord& CurrentThreadRecord() {
    if (t_record == nullptr) {
        auto record = std::make_shared<ThreadRecord>();
        record->StartRunning(false);
        if (LinuxThreadId() == getpid()) {
            MainThreadRecord() = record;
        } else {
            t_reaper.record = record;
        }
        t_record = record.get();
    }
    return *t_record;
}

void AdoptThreadRecord(std::shared_ptr<ThreadRecord> record) {
    t_record = record.get();
    t_reaper.record = std::move(record);
}

}  // namespace kernel
