// Heap copies of texts, for the names the application object holds.
#include "afxwin.h"

#include <algorithm>

LPTSTR AfxCopyText(LPCTSTR lpsz) {
    if (lpsz == nullptr) return nullptr;
    std::size_t n = 0;
    while (lpsz[n] != 0) ++n;
    auto* copy = new TCHAR[n + 1];
    std::copy(lpsz, lpsz + n + 1, copy);
    return copy;
}
