// How the class library classifies the device it runs on.
#include "afx_internal.h"

AfxPlatform AfxGetPlatform() { return AfxPlatform::PocketPC; }
