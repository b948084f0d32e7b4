// The probes' entry: the process's start on the null driver, as no window is shown.
#include "crt/process_start.h"

int main(int argc, char** argv) { return crt::StartProcess(argc, argv); }
