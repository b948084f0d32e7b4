// The counter that the dialog and the workers share, and the two mutexes that guard it.
//
// Nobody locks around an access to g_counter: a worker changes it only while it owns its
// mutex, and it can own that mutex only while the user interface thread is blocked inside the
// matching button handler. Outside the handlers the user interface thread owns the kernel
// mutex and, once a "--" press has completed, g_counterLock too.
#pragma once

#include "stdafx.h"

extern int g_counter;             // 0 at load; wraps as 32-bit two's complement
extern HANDLE g_hCounterMutex;    // the increment side's kernel mutex; set once, never closed
extern CMutex g_counterLock;      // the decrement side's mutex object, free until the first "--"
