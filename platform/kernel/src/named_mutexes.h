// The named mutexes of this process, by name. A name is shared with the user's other processes
// through its claim, which lasts while a handle to the mutex is open here.
#pragma once

#include <string>

#include "windef.h"

namespace kernel {

class MutexObject;

// A handle to the named mutex; a new one is owned by the caller when asked. One that exists (in
// this process, or held by another of the user's processes) sets ERROR_ALREADY_EXISTS.
HANDLE OpenOrCreateNamedMutex(const std::u16string& name, bool initialOwner);

// The mutex's last handle has been closed: unless a handle was opened meanwhile, its name goes.
void ForgetName(MutexObject& mutex);

}  // namespace kernel
