/*
 * Keeps this process's named mutexes in one table of weak references, so the table never keeps a
 * mutex alive. An open reuses a live mutex that still holds its name, or else takes the name's
 * cross-process claim for a new mutex. ForgetName undoes this after the last close, under the same
 * lock.
 */
#include "named_mutexes.h"

#include <map>
#include <mutex>

#include "mutex_object.h"
#include "name_claim.h"
#include "thread_record.h"

namespace kernel {

namespace {

struct NamedMutexTable {
    std::mutex lock;  // also orders a name's last close against its next open
    std::map<std::u16string, std::weak_ptr<MutexObject>> byName;
};

NamedMutexTable& NamedMutexes() {
    static auto* const table = new NamedMutexTable;  // used until the process's very end
    return *table;
}

}  // namespace

HANDLE OpenOrCreateNamedMutex(const std::u16string& name, bool initialOwner) {
    NamedMutexTable& named = NamedMutexes();
    std::lock_guard guard(named.lock);
    std::weak_ptr<MutexObject>& entry = named.byName[name];
    // A mutex that is alive but has dropped its name is not reused; a new claim and a new mutex
    // replace it.
    if (auto mutex = entry.lock(); mutex && mutex->HasName()) {
        HANDLE h = Handles().Insert(mutex);
        SetLastError(ERROR_ALREADY_EXISTS);
        return h;
    }
    bool existed = false;
    auto claim = NameClaim::Make(name, existed);
    if (!claim) {
        // Erases the empty entry that operator[] just made, so a failed claim leaves nothing
        // behind.
        named.byName.erase(name);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Only the creator of a name may own the mutex from the start.
    auto mutex = MutexObject::Create(CurrentThreadRecord(), initialOwner && !existed);
    mutex->HoldName(name, std::move(claim));
    entry = mutex;
    HANDLE h = Handles().Insert(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

void ForgetName(MutexObject& mutex) {
    NamedMutexTable& named = NamedMutexes();
    std::lock_guard guard(named.lock);
    // A handle opened after the last close has raised the count again, so the name stays.
    if (mutex.handleCount.load() != 0 || !mutex.HasName()) return;
    auto it = named.byName.find(mutex.Name());
    // The entry is erased only while it still points at this very mutex.
    if (it != named.byName.end() && it->second.lock().get() == &mutex) named.byName.erase(it);
    mutex.DropName();
}

}  // namespace kernel
