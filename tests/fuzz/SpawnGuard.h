// Decoding a picture must never start a process (no helper program, no sandboxed loader):
// a viewer that forks per slide is slow and a hostile file must not reach an exec.
#pragma once

// Installs a seccomp filter on the whole process: fork, vfork, a clone that makes a
// process rather than a thread, and execve then end the run with a report and the stack
// of the call that tried (posix_spawn blocks signals while it clones, so there the kernel
// ends the process with SIGSYS and no report). Starts the sanitizers' symbolizer first,
// since it is a process. Call once, before any thread starts.
void ForbidProcessCreation();
