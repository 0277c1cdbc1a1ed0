#pragma once

#include <QByteArray>
#include <functional>
#include <limits>

// Splits a byte stream into lines as chunks arrive. A line is handed over without its line feed
// (a carriage return before it stays); empty lines are skipped; what is left at the end becomes a
// last line. Each byte is scanned once, so a long line arriving in many chunks costs no more
// than a short one. A line longer than the cap ends the splitting: what the stream's writer
// sends after it is dropped, and overflowed() tells, so that a writer that never ends its line
// cannot fill memory.
class LineSplitter {
public:
    using LineHandler = std::function<void(const QByteArray&)>;

    explicit LineSplitter(LineHandler handler,
                          qsizetype cap = std::numeric_limits<qsizetype>::max())
        : handler_(std::move(handler)), cap_(cap) {}

    // False once a line passed the cap.
    bool append(const char* data, qsizetype size);
    bool append(const QByteArray& chunk) { return append(chunk.constData(), chunk.size()); }
    // End of the stream: the pending tail, if any, is the last line.
    void finish();
    bool overflowed() const { return overflowed_; }
    // The bytes of the unfinished line held now.
    qsizetype pending() const { return pending_.size(); }
    // Forgets the unfinished line; the next bytes continue it as if it had been empty.
    void dropPending() {
        pending_ = QByteArray();
        scanned_ = 0;
    }

private:
    bool overflow();

    LineHandler handler_;
    qsizetype cap_;
    QByteArray pending_;
    qsizetype scanned_ = 0; // bytes of pending_ known to hold no line feed
    bool overflowed_ = false;
};
