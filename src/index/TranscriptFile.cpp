/*
 * Cuts a file into lines inside one reused buffer. Each round reads the next piece behind the
 * unfinished line of the round before, hands over the lines that end in it and moves the new
 * remainder to the front. A view given to the callback points into that buffer, so it holds only
 * during the call.
 */
#include "index/TranscriptFile.h"

#include "platform/RegularFile.h"

#include <cstring>
#include <simdjson.h>
#include <string>

namespace TranscriptFile {

namespace {

constexpr std::size_t piece = std::size_t(1) << 20;

} // namespace

bool lines(const QString& path, std::size_t lineCap, const Line& each) {
    RegularFile::Opened file;
    if (!RegularFile::open(path, file))
        return false;
    constexpr std::size_t padding = simdjson::SIMDJSON_PADDING;
    // [a line begun in an earlier piece][this piece][padding]
    std::string buffer;
    std::size_t carried = 0;
    bool skipping = false; // the line under way passed the cap: dropped up to its line feed
    for (std::size_t left = file.size; left > 0;) {
        const std::size_t take = std::min(piece, left);
        buffer.resize(carried + take + padding);
        if (!RegularFile::fill(file.fd, buffer.data() + carried, take))
            return false;
        left -= take;
        const std::size_t filled = carried + take;
        const char* data = buffer.data();
        std::size_t start = 0;
        // Carried bytes hold no line feed, so the search starts behind them while the line starts
        // at 0: with 3 carried and 5 read, a feed at index 4 ends a line of 4 bytes and leaves 3
        // to carry.
        for (std::size_t from = carried;;) {
            const void* found = std::memchr(data + from, '\n', filled - from);
            if (!found)
                break;
            const std::size_t end = static_cast<const char*>(found) - data;
            if (!skipping)
                each(std::string_view(data + start, end - start), buffer.size() - start);
            skipping = false;
            start = from = end + 1;
        }
        carried = filled - start;
        if (skipping || carried > lineCap) {
            skipping = true;
            carried = 0;
        } else if (start > 0 && carried > 0) {
            // The ranges overlap when the remainder is longer than what precedes it, which memcpy
            // does not allow.
            std::memmove(buffer.data(), data + start, carried);
        }
    }
    if (carried > 0)
        each(std::string_view(buffer.data(), carried), buffer.size());
    return true;
}

} // namespace TranscriptFile
