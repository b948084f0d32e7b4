// The program's entry: the window system gets the display as its driver, then the process
// starts as on the device.
#include "crt/process_start.h"
#include "display.h"

int main(int argc, char** argv) {
    user::SetDriver(display::QtDriver());
    return crt::StartProcess(argc, argv);
}
