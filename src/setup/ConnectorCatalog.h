#pragma once

#include "cli/CatalogConnector.h"
#include "cli/ConnectorCatalogList.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// Pure rules of the connector catalog grid: tile states, order, listing, rows, appearance,
// bottom fade, pending connects and the repair of downloaded logos.
namespace ConnectorCatalog {

enum class Tile { connected, available, waiting, working, adminOnly, managed, setupRequired };

inline constexpr double pollInterval = 3;
inline constexpr double waitLimit = 600;
inline constexpr int columns = 6;
inline constexpr int baseRows = 3;
inline constexpr int maxVisibleRows = 5;
// Logos larger than this are neither repaired nor shown; a downloader stops reading there.
inline constexpr qsizetype maxLogoBytes = 1024 * 1024;

const QStringList& priority();

Tile tile(const CatalogConnector& connector, bool working, bool waiting);
bool clickable(Tile tile);
std::vector<CatalogConnector> ordered(const std::vector<CatalogConnector>& connectors);
std::vector<CatalogConnector> listed(const std::vector<CatalogConnector>& connectors);
bool shows(const std::optional<ConnectorCatalogList>& list);

struct Range {
    int begin = 0;
    int end = 0;
    bool operator==(const Range&) const = default;
};
std::vector<Range> rows(int count);
int visibleRows(int count, int fitting);
double waveDelay(int row, int column, int rowLength);
double bottomFade(double remaining, bool scrolls, double fadeDistance = 48);

struct Settled {
    QStringList connected;
    QStringList expired;
    bool operator==(const Settled&) const = default;
};
Settled settled(const std::map<QString, QDateTime>& waiting,
                const std::vector<CatalogConnector>& connectors, const QDateTime& now);

// Alpha masks rewritten to give the same picture as luminance masks. Bytes that are not UTF-8,
// have no alpha mask or exceed maxLogoBytes come back unchanged.
QByteArray alphaMasksAsLuminance(const QByteArray& bytes);

// A connector key fit to name a cached logo file: letters, digits, "_" and "-", at most 64
// characters; none otherwise.
std::optional<QString> logoFileName(const QString& key);

QString subtitle(const std::vector<CatalogConnector>& connectors);

} // namespace ConnectorCatalog
