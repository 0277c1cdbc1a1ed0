#pragma once

#include <QSet>
#include <QString>
#include <exception>
#include <optional>
#include <utility>

namespace GroupingReads {
// A CLI error that rejects the arguments (an outdated CLI, or exit status 2).
bool hides(const std::exception_ptr& error);
// Reply reasons that hide a grouping instead of failing it.
const QSet<QString>& hidingReasons();
} // namespace GroupingReads

// The outcome of an optional read that a chart grouping needs: loaded with its value, hidden
// (the account or the CLI does not offer it; the grouping is not shown), or failed.
template <typename T> class GroupingRead {
public:
    enum class Case { loaded, hidden, failed };

    static GroupingRead loaded(T value) { return GroupingRead(Case::loaded, std::move(value)); }
    static GroupingRead hidden() { return GroupingRead(Case::hidden, std::nullopt); }
    static GroupingRead failed() { return GroupingRead(Case::failed, std::nullopt); }

    Case which() const { return case_; }
    const std::optional<T>& value() const { return value_; }
    bool isHidden() const { return case_ == Case::hidden; }
    bool isFailed() const { return case_ == Case::failed; }
    bool operator==(const GroupingRead&) const = default;

    // Loaded when available with a value; hidden when unavailable for a hiding reason; failed
    // otherwise (availability unknown included).
    static GroupingRead outcome(std::optional<bool> available, const std::optional<QString>& reason,
                                std::optional<T> value) {
        if (!available)
            return failed();
        if (*available)
            return value ? loaded(std::move(*value)) : failed();
        return reason && GroupingReads::hidingReasons().contains(*reason) ? hidden() : failed();
    }

    // Of an error a CLI run threw: hidden when the CLI rejects the arguments, failed for every
    // other error. Call with std::current_exception() in a catch block.
    static GroupingRead outcome(const std::exception_ptr& error) {
        return GroupingReads::hides(error) ? hidden() : failed();
    }

private:
    GroupingRead(Case which, std::optional<T> value) : case_(which), value_(std::move(value)) {}

    Case case_;
    std::optional<T> value_;
};
