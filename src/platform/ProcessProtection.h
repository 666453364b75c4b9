#pragma once

// What keeps the OpenRouter API key (from the environment or the keyring) inside this process.
namespace ProcessProtection {

// Marks the process as not dumpable: no core file is written when it crashes, and a process of the same
// user cannot attach to it (ptrace) or read its memory, environment or open files through /proc. Only root
// (or a holder of CAP_SYS_PTRACE) still can. The mark stays across the life of the process and is cleared
// again by the kernel only in a program that this process executes. False when the system refused it.
bool makeUndumpable();

// Whether the process is dumpable at the moment.
bool isDumpable();

} // namespace ProcessProtection
