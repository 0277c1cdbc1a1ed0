#include "platform/PidFd.h"

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace PidFd {

int open(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

bool signal(int fd, int signal) {
#ifdef SYS_pidfd_send_signal
    return ::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0;
#else
    (void)fd;
    (void)signal;
    errno = ENOSYS;
    return false;
#endif
}

} // namespace PidFd
