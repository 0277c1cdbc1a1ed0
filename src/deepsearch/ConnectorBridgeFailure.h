#pragma once

#include <QString>
#include <exception>
#include <string>

// The error of every connector operation. Its message is the sentence the user sees, unchanged;
// two failures are equal when their messages are.
class ConnectorBridgeFailure : public std::exception {
public:
    explicit ConnectorBridgeFailure(QString message);

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }
    bool operator==(const ConnectorBridgeFailure& other) const {
        return message_ == other.message_;
    }

    // No agent names the bridge, so nothing can reach Slack, connected or not.
    static const ConnectorBridgeFailure& notSetUp();
    // The bridge runs but has no Slack: it does not know the tool, or Slack has no credential.
    static const ConnectorBridgeFailure& notConnected();
    // The bridge can't be started, is gone, or answered with nothing usable.
    static const ConnectorBridgeFailure& unavailable();
    // The answer passed the size the caller set for it; its bytes were not kept.
    static const ConnectorBridgeFailure& tooLarge();

    // The sentence for a connector's refusal code ("CONNECTOR_NO_CREDENTIAL", …), naming the
    // service by its display name.
    static ConnectorBridgeFailure refused(const QString& code,
                                          const QString& service = QStringLiteral("Slack"));

private:
    QString message_;
    std::string utf8_;
};
