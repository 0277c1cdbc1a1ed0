#pragma once

#include "cli/Wire.h"

#include <QString>
#include <optional>

class QDebug;

// A newly created API key. The secret is a credential: it reaches the CLI only in the child
// variable PELM_CORVANE_CONFIGURE_API_KEY, and no description, log or error text carries it.
class CreatedKey {
public:
    CreatedKey() = default;
    CreatedKey(std::optional<QString> id, std::optional<QString> name,
               std::optional<QString> secret)
        : id_(std::move(id)), name_(std::move(name)), secret_(std::move(secret)) {}

    // The child variable that hands the secret to `configure connect`.
    static inline const QString environmentVariable =
        QStringLiteral("PELM_CORVANE_CONFIGURE_API_KEY");

    static CreatedKey decode(const Wire::Fields& f) {
        return {f.optional<QString>("id"), f.optional<QString>("name"),
                f.optional<QString>("secret")};
    }

    const std::optional<QString>& id() const { return id_; }
    const std::optional<QString>& name() const { return name_; }
    // Read only where the key is handed on (the connect step's child environment, the engine).
    const std::optional<QString>& secret() const { return secret_; }
    bool hasSecret() const { return secret_ && !secret_->isEmpty(); }
    // The last four characters, kept to recognise the key in later key lists; none for a secret
    // of three characters or fewer.
    std::optional<QString> lastFour() const;

    // The text with every occurrence of the secret replaced by "•••".
    QString redacted(const QString& text) const;
    // For logs: id and name, the secret as "•••".
    QString description() const;

    bool operator==(const CreatedKey&) const = default;

private:
    std::optional<QString> id_;
    std::optional<QString> name_;
    std::optional<QString> secret_;
};

QDebug operator<<(QDebug debug, const CreatedKey& key);
