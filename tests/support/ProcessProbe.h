#pragma once

#include <QByteArray>
#include <sys/types.h>
#include <vector>

// True while the process runs: listed in /proc and not a zombie waiting to be reaped.
bool alive(pid_t pid);

// The running processes with the marker as one of their arguments (a word a test gives its tree).
std::vector<pid_t> processesWith(const QByteArray& marker);
