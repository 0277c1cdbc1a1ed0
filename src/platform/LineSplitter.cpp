#include "platform/LineSplitter.h"

#include <cstring>

bool LineSplitter::append(const char* data, qsizetype size) {
    if (overflowed_)
        return false;
    if (size <= 0)
        return true;
    pending_.append(data, size);
    qsizetype start = 0;
    for (;;) {
        const char* base = pending_.constData();
        const void* found = std::memchr(base + scanned_, '\n', pending_.size() - scanned_);
        if (!found)
            break;
        const qsizetype end = static_cast<const char*>(found) - base;
        if (end - start > cap_)
            return overflow();
        if (end > start)
            handler_(pending_.mid(start, end - start));
        start = end + 1;
        scanned_ = start;
    }
    if (start > 0)
        pending_.remove(0, start);
    scanned_ = pending_.size();
    if (pending_.size() > cap_)
        return overflow();
    return true;
}

bool LineSplitter::overflow() {
    overflowed_ = true;
    pending_ = QByteArray();
    scanned_ = 0;
    return false;
}

void LineSplitter::finish() {
    if (!pending_.isEmpty() && !overflowed_)
        handler_(pending_);
    pending_.clear();
    scanned_ = 0;
}
