#pragma once

#include <sys/types.h>

// Process descriptors: a handle on one process that no later process under the same id can
// take over, for signalling and waiting on exactly the process meant.
namespace PidFd {

// A descriptor of the process under the id now; -1 with errno set (ESRCH: none; ENOSYS: the
// kernel has no process descriptors).
int open(pid_t pid);
// Sends the signal to the descriptor's process; false with errno set.
bool signal(int fd, int signal);

} // namespace PidFd
