#include "crt/process_start.h"

#include <string>

#include "kernel_exit.h"
#include "windef.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);

namespace crt {

int StartProcess(int argc, char** argv) {
    // The arguments after the program's name, joined by blanks; bytes above 0x7F are kept as
    // Latin-1 code points, which is all a command line the program never reads needs.
    std::u16string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine.push_back(u' ');
        for (const char* p = argv[i]; *p; ++p) commandLine.push_back(static_cast<unsigned char>(*p));
    }
    constexpr int kShowNormal = 1;
    const int result = WinMain(nullptr, nullptr, commandLine.data(), kShowNormal);
    // From here on workers park, and the exit list destroys nothing a worker is using.
    kernel::BeginProcessExit();
    return result;  // the exit list runs, then the process ends with this status
}

}  // namespace crt
