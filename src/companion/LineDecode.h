#pragma once

#include "platform/ValueOrError.h"
#include "usage/SnapshotLine.h"

// A snapshot line's data read as the type its section holds, or how it failed to read: the one
// way every reader of the stream and the day's cache decodes a line.
template <typename T> ValueOrError<T> decodeLine(const SnapshotLine& line) {
    return ValueOrError<T>::of([&] { return line.template decode<T>(); });
}
