#pragma once

#include <QByteArray>
#include <functional>

// Splits a byte stream into lines as chunks arrive. A line is handed over without its line feed
// (a carriage return before it stays); empty lines are skipped; what is left at the end becomes a
// last line. Each byte is scanned once, so a long line arriving in many chunks costs no more
// than a short one.
class LineSplitter {
public:
    using LineHandler = std::function<void(const QByteArray&)>;

    explicit LineSplitter(LineHandler handler) : handler_(std::move(handler)) {}

    void append(const char* data, qsizetype size);
    void append(const QByteArray& chunk) { append(chunk.constData(), chunk.size()); }
    // End of the stream: the pending tail, if any, is the last line.
    void finish();

private:
    LineHandler handler_;
    QByteArray pending_;
    qsizetype scanned_ = 0; // bytes of pending_ known to hold no line feed
};
