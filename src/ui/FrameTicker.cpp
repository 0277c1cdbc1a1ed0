/*
 * Keeps one ticker per interval in a table that is never emptied, and runs it only while its
 * listener count is above zero.
 */
#include "ui/FrameTicker.h"

#include <map>
#include <memory>

FrameTicker& FrameTicker::every(int milliseconds) {
    static std::map<int, FrameTicker*> tickers;
    FrameTicker*& ticker = tickers[milliseconds];
    if (!ticker)
        ticker = new FrameTicker(milliseconds);
    return *ticker;
}

void FrameTicker::listen() {
    if (listeners_++ == 0) {
        // Forgets the last beat of the previous run, so the first update after a start ticks at
        // once.
        last_ = -1;
        start();
    }
}

void FrameTicker::leave() {
    if (listeners_ > 0 && --listeners_ == 0)
        stop();
}

void FrameTicker::updateCurrentTime(int currentTime) {
    if (last_ >= 0 && currentTime - last_ < interval_)
        return;
    last_ = currentTime;
    emit tick();
}
