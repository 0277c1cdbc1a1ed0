#pragma once

#include <sys/types.h>

// True while the process runs: listed in /proc and not a zombie waiting to be reaped.
bool alive(pid_t pid);
