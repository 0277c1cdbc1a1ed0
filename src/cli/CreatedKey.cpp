/*
 * Implements the views of a created key that avoid showing the whole secret: a suffix, masked text
 * and a log line, which the stream operator reuses.
 */
#include "cli/CreatedKey.h"

#include <QDebug>

namespace {
const QString mask = QStringLiteral("\u2022\u2022\u2022");
}

std::optional<QString> CreatedKey::lastFour() const {
    if (!secret_ || secret_->size() <= 3)
        return std::nullopt;
    return secret_->right(4);
}

QString CreatedKey::redacted(const QString& text) const {
    // An empty search text would match between all characters and scatter the mask through the
    // result.
    if (!hasSecret())
        return text;
    QString result = text;
    return result.replace(*secret_, mask);
}

QString CreatedKey::description() const {
    return QStringLiteral("CreatedKey(id: %1, name: %2, secret: %3)")
        .arg(id_.value_or(QStringLiteral("none")), name_.value_or(QStringLiteral("none")),
             secret_ ? mask : QStringLiteral("none"));
}

QDebug operator<<(QDebug debug, const CreatedKey& key) {
    // Restores the caller's quoting and spacing settings when the function returns.
    QDebugStateSaver saver(debug);
    debug.noquote() << key.description();
    return debug;
}
