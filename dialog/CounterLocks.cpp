/*
 * Defines the shared counter and both mutexes; g_counterLock is constructed after the application
 * object.
 */
#include "CounterLocks.h"

int g_counter = 0;
HANDLE g_hCounterMutex = NULL;
CMutex g_counterLock AFX_PROGRAM_STATIC (FALSE, NULL, NULL);
