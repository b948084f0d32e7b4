// The class library's main routine: the application's names, its initialisation and its end.
#include "afxwin.h"

#include <climits>
#include <cstdio>
#include <unistd.h>

#include "user_internal.h"

namespace {

constexpr std::size_t kMaxPath = 260;

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::u16string Widen(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cont >> 6) != 0x2) ok = false;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::u16string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::u16string wide = n > 0 ? Widen(std::string(path, static_cast<std::size_t>(n))) : u"";
    if (wide.size() >= kMaxPath) wide.resize(kMaxPath - 1);
    return wide;
}

}  // namespace

std::u16string AfxExecutableName(const std::u16string& fullPath) {
    const std::size_t slash = fullPath.find_last_of(u"/\\:");
    std::u16string name = slash == std::u16string::npos ? fullPath : fullPath.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos) name.erase(dot);
    return name;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) {
        TRACE("AfxWinMain: no application object");
        return -1;
    }
    pApp->m_hInstance = hInstance ? hInstance : ::GetModuleHandleW(nullptr);
    delete[] pApp->m_lpCmdLine;
    pApp->m_lpCmdLine = AfxCopyText(lpCmdLine ? lpCmdLine : u"");
    pApp->m_nCmdShow = nCmdShow;

    const std::u16string exeName = AfxExecutableName(ExecutablePath());
    delete[] pApp->m_pszExeName;
    pApp->m_pszExeName = AfxCopyText(exeName.c_str());
    if (pApp->m_pszAppName == nullptr) {
        TCHAR title[256];
        const int n = ::LoadStringW(AfxGetResourceHandle(), 0xE000, title, 256);
        pApp->m_pszAppName = AfxCopyText(n > 0 ? title : pApp->m_pszExeName);
    }

    if (!pApp->InitApplication()) return -1;
    if (!user::StartDisplay()) {
        std::fprintf(stderr, "Quellor: no display to show the dialog on (is DISPLAY set?)\n");
        return 1;
    }
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd != nullptr) pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    // An application that keeps running after its initialisation gets a message loop.
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0)) {
        AfxGetThreadState()->m_msgCur = msg;
        ::DispatchMessageW(&msg);
    }
    AfxGetThreadState()->m_msgCur = msg;
    return pApp->ExitInstance();
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
