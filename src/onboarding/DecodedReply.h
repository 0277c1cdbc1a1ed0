#pragma once

#include "cli/Wire.h"

#include <QByteArray>
#include <exception>
#include <optional>
#include <qcorotask.h>

// A CLI reply decoded as T, or what the run or the decoding threw.
template <typename T> struct DecodedReply {
    std::optional<T> value;
    std::exception_ptr error;

    static QCoro::Task<DecodedReply> of(QCoro::Task<QByteArray> reading) {
        DecodedReply reply;
        try {
            const QByteArray output = co_await reading;
            reply.value = Wire::decode<T>(output.toStdString());
        } catch (...) {
            reply.error = std::current_exception();
        }
        co_return reply;
    }
};
