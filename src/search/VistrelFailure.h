#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

class VistrelSource;

// What went wrong talking to the hosted agent service: a short reason code for reports and a
// sentence for the user.
class VistrelFailure : public std::exception {
public:
    enum class Case { failed, rejected, networkNotAllowed, cannotReadSessions, busy, unreachable };

    // An HTTP status no other case covers, or a success whose body could not be read.
    static VistrelFailure failed(int status) { return VistrelFailure(Case::failed, status); }
    static VistrelFailure rejected() { return VistrelFailure(Case::rejected); }
    static VistrelFailure networkNotAllowed() { return VistrelFailure(Case::networkNotAllowed); }
    static VistrelFailure cannotReadSessions() { return VistrelFailure(Case::cannotReadSessions); }
    static VistrelFailure busy() { return VistrelFailure(Case::busy); }
    // No HTTP answer at all.
    static VistrelFailure unreachable() { return VistrelFailure(Case::unreachable); }

    // The failure an answer stands for; none for a success status.
    static std::optional<VistrelFailure> classify(int status, const QByteArray& body);

    Case which() const { return case_; }
    int status() const { return status_; }
    QString kind() const;
    QString explanation(const VistrelSource& source) const;
    const char* what() const noexcept override { return "hosted agent service failure"; }

    bool operator==(const VistrelFailure& other) const {
        return case_ == other.case_ && status_ == other.status_;
    }

private:
    explicit VistrelFailure(Case c, int status = 0) : case_(c), status_(status) {}
    Case case_;
    int status_;
};
