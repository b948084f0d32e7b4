// The kernel's own side of the process's exit: the threads it starts are counted while they
// run program code.
#pragma once

namespace kernel {

// On a thread the kernel starts: it leaves the kernel for its procedure, and comes back.
void EnterProcedure();
void LeaveProcedure();

}  // namespace kernel
