// The process's id and executables' paths, from /proc.
#include <climits>
#include <string>
#include <unistd.h>

#include "kernel_exit.h"
#include "winbase.h"

namespace {

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::u16string Widen(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cont >> 6) != 0x2) ok = false;
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms are refused too, so that one path has one spelling.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c < kLeast[extra]) {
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

// The target of a /proc link, or an empty text when it cannot be read: another user's process
// is not ours to look into.
std::u16string LinkTarget(const std::string& link) {
    char path[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof path)) return {};
    return Widen(std::string(path, static_cast<std::size_t>(n)));
}

DWORD CopyOut(const std::u16string& text, LPWSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const bool cut = text.size() >= size;
    const std::size_t n = cut ? size - 1 : text.size();
    text.copy(buffer, n);
    buffer[n] = 0;
    if (cut) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(n);
}

}  // namespace

DWORD WINAPI GetCurrentProcessId() {
    kernel::PlatformCall call;
    return static_cast<DWORD>(::getpid());
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    kernel::PlatformCall call;
    if (hModule != nullptr) {
        // Every module is part of the one executable here.
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    const std::u16string path = LinkTarget("/proc/self/exe");
    if (path.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return CopyOut(path, lpFilename, nSize);
}

DWORD WINAPI GetProcessImageFileNameW(DWORD dwProcessId, LPWSTR lpImageFileName, DWORD nSize) {
    kernel::PlatformCall call;
    const std::u16string path = dwProcessId == 0 ? std::u16string()
                                : LinkTarget("/proc/" + std::to_string(dwProcessId) + "/exe");
    if (path.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return CopyOut(path, lpImageFileName, nSize);
}
