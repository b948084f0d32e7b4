// Another process of the tests: creates the named mutex given, prints the last error that the
// creation left, and holds the mutex until its standard input ends.
//   named_mutex_holder <name>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "winbase.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::u16string name;
    for (const char* p = argv[1]; *p; ++p) name.push_back(static_cast<unsigned char>(*p));
    const HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
    std::printf("%s %lu\n", h ? "created" : "failed", static_cast<unsigned long>(GetLastError()));
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}
