#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <qcorotask.h>

// Connector logos, fetched once per address for the life of the process: only over HTTPS, only
// a 200 answer of at most ConnectorCatalog::maxLogoBytes, SVG alpha masks repaired, decoded
// from memory. Every failure gives none and is not remembered, so the next ask tries again.
// Nothing is written to disk. Main thread only.
namespace LogoCache {

QCoro::Task<std::optional<QImage>> image(std::optional<QString> address);

// The already decoded picture of an address, without a request.
std::optional<QImage> cached(const QString& address);

// Forgets every picture (tests start afresh).
void clear();

} // namespace LogoCache
