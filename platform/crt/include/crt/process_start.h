// The process's start as the device's run time makes it: the command line, the program's
// WinMain, then the exit list.
#pragma once

namespace crt {

// Runs the program from the process's arguments and returns its exit status.
int StartProcess(int argc, char** argv);

}  // namespace crt
