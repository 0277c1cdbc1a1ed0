#pragma once

#include <QByteArray>

// The last bytes of a stream, at most a cap of them: a child's stderr kept for the failure
// message it ends with, however much it writes before. Past the cap the buffer turns into a
// ring, so its memory stays at the cap and each byte is copied once.
class ByteTail {
public:
    explicit ByteTail(qsizetype cap) : cap_(cap < 0 ? 0 : cap) {}

    void append(const char* data, qsizetype size);
    // Every byte appended, kept or not.
    qsizetype seen() const { return seen_; }
    // The kept bytes in the order they came; the tail is empty afterwards.
    QByteArray take();

private:
    qsizetype cap_;
    QByteArray ring_;
    qsizetype start_ = 0; // once the ring is full: where its oldest byte is
    qsizetype seen_ = 0;
};
