#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <string>

// The one error of every operation that runs the maker's CLI; its description is what the user
// reads.
class CLIError : public std::exception {
public:
    // unchecked: no CLI was found while the login shell, whose PATH may name it, never answered.
    enum class Kind { failed, missing, outdated, timedOut, cancelled, unchecked };

    static CLIError failed(int status, QString message);
    static CLIError missing() { return CLIError(Kind::missing); }
    static CLIError outdated() { return CLIError(Kind::outdated); }
    static CLIError timedOut() { return CLIError(Kind::timedOut); }
    static CLIError cancelled() { return CLIError(Kind::cancelled); }
    static CLIError unchecked() { return CLIError(Kind::unchecked); }

    Kind kind() const { return kind_; }
    int status() const { return status_; }       // failed only
    QString message() const { return message_; } // failed only
    // The command a run found too old for (CLIRun::commandOf), when it is known; outdated only.
    const QString& command() const { return command_; }
    CLIError withCommand(QString command) const;

    QString errorDescription() const;
    const char* what() const noexcept override { return description_.c_str(); }

    bool isHarnessOutdated() const { return kind_ == Kind::failed && status_ == 5; }
    bool isCorvaneUnconfigured() const;
    bool isUsageError() const { return kind_ == Kind::failed && status_ == 2; }
    bool rejectsArguments() const { return kind_ == Kind::outdated || isUsageError(); }
    // `connectors enable` exits with 4 when the account must first authorize connectors.
    bool needsAuthorization() const { return kind_ == Kind::failed && status_ == 4; }
    // A `configure connect` whose key the service did not take yet; worth a retry.
    bool wasNotAccepted() const;

    bool operator==(const CLIError& other) const {
        return kind_ == other.kind_ && status_ == other.status_ && message_ == other.message_;
    }

    static bool looksOutdated(const QString& message);
    // What a failed run's status and whole standard output mean.
    static CLIError failure(int status, const QByteArray& output);

    // The closing words of a message that can be tried again; each view names its own control.
    static inline const QString refreshHint = QStringLiteral("Try Refresh.");
    // `text` with its refreshHint made into `step`, the way the view it shows in tries again
    // (none: the hint goes).
    static QString nextStep(const QString& text, const QString& step);
    static inline const QString genericMessage =
        QStringLiteral("CLI request failed. ") + refreshHint;
    // The sentence a user sees for any error of a CLI-backed operation.
    static QString describe(const std::exception_ptr& error);

private:
    explicit CLIError(Kind kind, int status = 0, QString message = {});

    Kind kind_;
    int status_ = 0;
    QString message_;
    QString command_;
    std::string description_;
};
