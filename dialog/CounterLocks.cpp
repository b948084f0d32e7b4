#include "CounterLocks.h"

int g_counter = 0;
HANDLE g_hCounterMutex = NULL;
CMutex g_counterLock(FALSE, NULL, NULL);
