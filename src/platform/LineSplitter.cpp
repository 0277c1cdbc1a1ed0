#include "platform/LineSplitter.h"

#include <cstring>

void LineSplitter::append(const char* data, qsizetype size) {
    if (size <= 0)
        return;
    pending_.append(data, size);
    qsizetype start = 0;
    for (;;) {
        const char* base = pending_.constData();
        const void* found = std::memchr(base + scanned_, '\n', pending_.size() - scanned_);
        if (!found)
            break;
        const qsizetype end = static_cast<const char*>(found) - base;
        if (end > start)
            handler_(pending_.mid(start, end - start));
        start = end + 1;
        scanned_ = start;
    }
    if (start > 0)
        pending_.remove(0, start);
    scanned_ = pending_.size();
}

void LineSplitter::finish() {
    if (!pending_.isEmpty())
        handler_(pending_);
    pending_.clear();
    scanned_ = 0;
}
