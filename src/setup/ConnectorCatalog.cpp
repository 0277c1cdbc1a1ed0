/*
 * Turns the connector catalog into what its grid shows: which connectors appear and in which
 * order, the state of each tile, the row layout and the animation values. Results depend on the
 * arguments and on constant tables, so no call has to come before another. ordered() builds on
 * offered() and rank(), shows() applies the filter of listed(), and visibleRows() counts with
 * rows().
 */
#include "setup/ConnectorCatalog.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <set>

namespace ConnectorCatalog {
namespace {

bool isTrue(const std::optional<bool>& flag) {
    return flag.value_or(false);
}

// Offered to the user: neither managed nor waiting on company setup, and connected or open to
// self-service.
bool offered(const CatalogConnector& c) {
    return !isTrue(c.internalService) && !isTrue(c.companySetupRequired) &&
           (c.connected || c.availability == QLatin1String("self_service"));
}

// A key outside the priority list ranks behind all of its 20 entries: "linear" gives 1, an unknown
// key gives 20.
int rank(const QString& key) {
    const qsizetype index = priority().indexOf(key);
    return index < 0 ? int(priority().size()) : int(index);
}

} // namespace

const QStringList& priority() {
    static const QStringList keys{"github",
                                  "linear",
                                  "datadog",
                                  "incident",
                                  "slack",
                                  "notion_mcp",
                                  "microsoft-teams",
                                  "snowflake_mcp",
                                  "atlassian",
                                  "clickhouse",
                                  "google-docs",
                                  "google-drive",
                                  "google-calendar",
                                  "google-mail",
                                  "google-sheets",
                                  "google-slides",
                                  "databricks-genie",
                                  "hex",
                                  "amplitude",
                                  "magic-patterns"};
    return keys;
}

// The order of the tests sets the precedence: work in progress hides every other state, and an
// internal service stays managed even when it is connected. The waiting flag matters only for a
// self-service connector that is not connected yet.
Tile tile(const CatalogConnector& connector, bool working, bool waiting) {
    if (working)
        return Tile::working;
    if (isTrue(connector.internalService))
        return Tile::managed;
    if (connector.connected)
        return Tile::connected;
    if (isTrue(connector.companySetupRequired))
        return Tile::setupRequired;
    if (connector.availability == QLatin1String("self_service"))
        return waiting ? Tile::waiting : Tile::available;
    return Tile::adminOnly;
}

bool clickable(Tile tile) {
    return tile == Tile::connected || tile == Tile::available || tile == Tile::waiting;
}

std::vector<CatalogConnector> ordered(const std::vector<CatalogConnector>& connectors) {
    std::vector<CatalogConnector> sorted = connectors;
    // The sort must be stable, because all unlisted keys share one rank and are to keep their
    // incoming order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return rank(a.key) < rank(b.key); });
    std::vector<CatalogConnector> out;
    // Keys already placed as offered. An entry that is not offered is dropped when its key is
    // here, so the same connector does not appear again as unavailable; repeated keys within one
    // group are kept.
    std::set<QString> offeredKeys;
    for (const CatalogConnector& c : sorted)
        if (offered(c)) {
            out.push_back(c);
            offeredKeys.insert(c.key);
        }
    for (const CatalogConnector& c : sorted)
        if (!offered(c) && !offeredKeys.count(c.key))
            out.push_back(c);
    return out;
}

std::vector<CatalogConnector> listed(const std::vector<CatalogConnector>& connectors) {
    std::vector<CatalogConnector> out;
    for (const CatalogConnector& c : connectors)
        if (c.key != QLatin1String("vistrel") &&
            !c.key.startsWith(QLatin1String("custom_mcp_vistrel_")))
            out.push_back(c);
    return out;
}

// An available catalog whose connectors are all filtered out by listed() counts as nothing to
// show.
bool shows(const std::optional<ConnectorCatalogList>& list) {
    return list && list->available && !listed(list->connectors).empty();
}

std::vector<Range> rows(int count) {
    std::vector<Range> out;
    // The ranges are half open and the last may be short: 14 connectors give 0-6, 6-12 and 12-14.
    // A count of zero or less gives no row.
    for (int start = 0; start < count; start += columns)
        out.push_back({start, std::min(start + columns, count)});
    return out;
}

int visibleRows(int count, int fitting) {
    // At least one row stays visible, even when none fits.
    const int fit = std::max(fitting, 1);
    if (count <= 0)
        return std::min(fit, baseRows);
    // With room for 10 rows, 14 connectors show all their 3 rows, while 40 connectors need 7 and
    // are held at 5.
    return std::min({fit, int(rows(count).size()), maxVisibleRows});
}

double waveDelay(int row, int column, int rowLength) {
    // The delay grows with the row and with the distance from the middle of the row. In row 1 with
    // 6 tiles, column 2 lies 0.5 from the middle and gets 0.19, column 0 lies 2.5 away and gets
    // 0.27.
    return 0.12 + 0.05 * row + 0.04 * std::abs(column - (rowLength - 1) / 2.0);
}

double bottomFade(double remaining, bool scrolls, double fadeDistance) {
    if (!scrolls || remaining <= 1 || fadeDistance <= 0)
        return 0;
    // Full strength until less than one fade distance remains, then a linear fall: 24 left of 48
    // gives 0.5.
    return std::min(remaining / fadeDistance, 1.0);
}

Settled settled(const std::map<QString, QDateTime>& waiting,
                const std::vector<CatalogConnector>& connectors, const QDateTime& now) {
    std::set<QString> connected;
    for (const CatalogConnector& c : connectors)
        if (c.connected)
            connected.insert(c.key);
    Settled out;
    // The connected test comes first, so a connector that got connected after the limit is not
    // reported as expired. The limit itself still waits: 600000 ms stays pending and 600001 ms
    // expires. Keys in neither result are still waiting.
    for (const auto& [key, started] : waiting) { // map order is ascending text order
        if (connected.count(key))
            out.connected.append(key);
        else if (started.msecsTo(now) > qint64(waitLimit * 1000))
            out.expired.append(key);
    }
    return out;
}

QByteArray alphaMasksAsLuminance(const QByteArray& bytes) {
    if (bytes.size() > maxLogoBytes)
        return bytes;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // The decoder reports an error only after decode() has run. Returning the original bytes
    // avoids writing replacement characters into a file that is not UTF-8.
    if (decoder.hasError() || !text.contains(QLatin1String("mask-type:alpha")))
        return bytes;
    // The lazy match ends at the first closing tag, so two masks in one file are not taken as one
    // together with the drawing between them.
    static const QRegularExpression mask(
        QStringLiteral("<mask\\b[^>]*mask-type:alpha[^>]*>.*?</mask>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression fill(QStringLiteral("fill=\"[^\"]*\""));
    std::vector<QRegularExpressionMatch> matches;
    for (auto it = mask.globalMatch(text); it.hasNext();)
        matches.push_back(it.next());
    QString out = text;
    // Replacing from the last match to the first keeps the earlier offsets valid, since they refer
    // to the unedited text: turning fill="black" into fill="#fff" shortens everything behind it by
    // one character.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        QString part = it->captured(0);
        // White has full luminance, so a mask read by luminance lets through the shapes that an
        // alpha mask would have let through by their coverage.
        part.replace(fill, QStringLiteral("fill=\"#fff\""));
        out.replace(it->capturedStart(0), it->capturedLength(0), part);
    }
    return out.toUtf8();
}

std::optional<QString> logoFileName(const QString& key) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    if (!safe.match(key).hasMatch())
        return std::nullopt;
    return key;
}

QString subtitle(const std::vector<CatalogConnector>&) {
    return QStringLiteral("Sign in once, and they work in all your agents.");
}

} // namespace ConnectorCatalog
