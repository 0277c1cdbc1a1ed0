#pragma once

#include "cli/Wire.h"

#include <QString>
#include <optional>

// One connector of the catalog. "self_service" availability means the user may connect it.
struct CatalogConnector {
    QString key;
    QString title;
    std::optional<QString> description;
    std::optional<QString> logoUrl;
    QString availability;
    bool connected = false;
    std::optional<bool> internalService;
    std::optional<bool> companySetupRequired;
    std::optional<QString> releaseChannel;

    bool operator==(const CatalogConnector&) const = default;
    static CatalogConnector decode(const Wire::Fields& f) {
        return {f.required<QString>("key"),           f.required<QString>("title"),
                f.optional<QString>("description"),   f.optional<QString>("logoUrl"),
                f.required<QString>("availability"),  f.required<bool>("connected"),
                f.optional<bool>("internalService"),  f.optional<bool>("companySetupRequired"),
                f.optional<QString>("releaseChannel")};
    }

    const QString& id() const { return key; }
    // "Alpha" or "Beta" for those channels, exactly as spelled on the wire; none otherwise.
    std::optional<QString> releaseLabel() const {
        if (releaseChannel == QLatin1String("alpha"))
            return QStringLiteral("Alpha");
        if (releaseChannel == QLatin1String("beta"))
            return QStringLiteral("Beta");
        return std::nullopt;
    }
};
