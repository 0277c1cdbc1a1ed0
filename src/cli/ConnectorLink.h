#pragma once

#include "cli/Wire.h"

#include <QString>
#include <QUrl>
#include <optional>

// The page on which the user authorises a connector; the CLI does not open it itself.
struct ConnectorLink {
    QString key;
    QString url;

    bool operator==(const ConnectorLink&) const = default;
    static ConnectorLink decode(const Wire::Fields& f) {
        return {f.required<QString>("key"), f.required<QString>("url")};
    }

    // The page when it may be opened: an https address with a host and no user name or password.
    std::optional<QUrl> openableURL() const {
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") ||
            parsed.host().isEmpty() || !parsed.userInfo().isEmpty())
            return std::nullopt;
        return parsed;
    }
};
