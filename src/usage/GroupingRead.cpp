/*
 * Decides which failures of an optional read make its grouping disappear instead of showing as
 * failed: thrown errors are judged by hides, reasons given in a reply are looked up in
 * hidingReasons.
 */
#include "usage/GroupingRead.h"

#include "cli/CLIError.h"

namespace GroupingReads {

bool hides(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown here to select a
        // handler by type.
        std::rethrow_exception(error);
    } catch (const CLIError& cliError) {
        return cliError.rejectsArguments();
    } catch (...) {
        return false;
    }
}

const QSet<QString>& hidingReasons() {
    static const QSet<QString> reasons{QStringLiteral("unsupported"),
                                       QStringLiteral("feature_disabled"),
                                       QStringLiteral("access_denied")};
    return reasons;
}

} // namespace GroupingReads
