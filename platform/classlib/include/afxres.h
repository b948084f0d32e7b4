// What a resource script of the class library or of a program built on it includes:
// the window system's constants and the class library's own resource ids.
//
// Read by the resource compiler as well as the C++ compiler: only #include, #define and
// comments, and no include guard, as winuser_styles.h.

#include "winuser_styles.h"

#define IDC_STATIC (-1)

// The class library's prompts, in its own string table (platform/classlib/res).
#define AFX_IDP_INTERNAL_FAILURE 0xF108
#define AFX_IDP_PARSE_INT 0xF110
