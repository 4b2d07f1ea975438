// The resident memory of a process, as the kernel reports it.
#pragma once

#include <sys/types.h>

// VmRSS of process `pid` in KiB, from /proc/<pid>/status; -1 when it cannot
// be read. It allocates nothing, so reading it leaves a process's own
// figure as it was.
long ResidentKiB(pid_t pid);
