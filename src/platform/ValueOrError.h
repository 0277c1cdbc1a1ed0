#pragma once

#include <exception>
#include <optional>
#include <utility>

// A value, or the exception that took its place: how work hands its failure on as a value (to
// another thread, or to a caller that decides later whether to rethrow it) instead of throwing
// it at once. The one such shape in the house.
template <typename T> class ValueOrError {
public:
    // Runs the work and keeps what it returned or threw.
    template <typename F> static ValueOrError of(F&& work) {
        try {
            return ValueOrError(std::forward<F>(work)());
        } catch (...) {
            return ValueOrError(std::current_exception());
        }
    }

    ValueOrError(T value) : value_(std::move(value)) {}
    ValueOrError(std::exception_ptr error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    const std::exception_ptr& error() const { return error_; }
    // Only when ok().
    const T& value() const { return *value_; }
    // The value; none when the work failed.
    const T* get() const { return value_ ? &*value_ : nullptr; }
    // The value, or the kept exception thrown again.
    T take() {
        if (error_)
            std::rethrow_exception(error_);
        return std::move(*value_);
    }

private:
    std::optional<T> value_;
    std::exception_ptr error_;
};

template <> class ValueOrError<void> {
public:
    template <typename F> static ValueOrError of(F&& work) {
        try {
            std::forward<F>(work)();
            return ValueOrError();
        } catch (...) {
            return ValueOrError(std::current_exception());
        }
    }

    ValueOrError() = default;
    ValueOrError(std::exception_ptr error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    const std::exception_ptr& error() const { return error_; }
    void take() {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    std::exception_ptr error_;
};
