/*
 * Keeps the end of a stream in a buffer that grows to its cap and is then overwritten in a circle,
 * until take() puts the bytes back in order.
 */
#include "platform/ByteTail.h"

#include <algorithm>
#include <cstring>
#include <utility>

void ByteTail::append(const char* data, qsizetype size) {
    if (size <= 0)
        return;
    seen_ += size;
    if (cap_ == 0)
        return;
    if (size >= cap_) {
        ring_ = QByteArray(data + size - cap_, cap_);
        start_ = 0;
        return;
    }
    if (const qsizetype room = cap_ - ring_.size(); room > 0) {
        const qsizetype part = std::min(room, size);
        // Grown by hand so that the buffer never holds room beyond the cap.
        if (const qsizetype wanted = ring_.size() + part; wanted > ring_.capacity())
            ring_.reserve(std::min(cap_, std::max(wanted, 2 * ring_.capacity())));
        ring_.append(data, part);
        data += part;
        size -= part;
    }
    while (size > 0) {
        // With a cap of 8, start_ at 6 and 5 bytes left, the first pass writes 2 and wraps to 0,
        // the second writes 3.
        const qsizetype part = std::min(size, cap_ - start_);
        std::memcpy(ring_.data() + start_, data, std::size_t(part));
        start_ = (start_ + part) % cap_;
        data += part;
        size -= part;
    }
}

QByteArray ByteTail::take() {
    // start_ is 0 until the buffer is full, so a partly filled one stays as it is.
    std::rotate(ring_.begin(), ring_.begin() + start_, ring_.end());
    start_ = 0;
    return std::exchange(ring_, QByteArray());
}
