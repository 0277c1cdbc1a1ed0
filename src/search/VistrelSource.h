#pragma once

#include "search/VistrelPage.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <array>
#include <optional>

// One deployment of the maker's hosted agent service: its host, how each request to it is
// built, how its session listing is paged, and the web page of a session. Each deployment files
// its sessions under a harness id of its own, so the two never mix.
class VistrelSource {
public:
    enum Case { current, legacy };

    constexpr VistrelSource(Case value) : value_(value) {}

    // current, then legacy: the order of the sync and of the setup page.
    static constexpr std::array<Case, 2> allCases{current, legacy};

    // "vistrel" is current, "vistrel-legacy" legacy; none for any other harness.
    static std::optional<VistrelSource> fromHarness(const QString& harness);

    Case value() const { return value_; }
    // Names the deployment in the keyring and in user-default keys.
    QString rawValue() const;
    // Names it in the session index and the rest of the app.
    QString harness() const;
    QString title() const;
    // A bare host name (a port may follow), from the settings.
    QString host() const;
    // The web page where keys are made.
    QUrl keysPage() const;

    // Whether a pasted text has the form of a key of the service (as it stands: no trimming).
    static bool looksLikeKey(const QString& text);
    // The prefix the form check accepts first.
    static QString keyPrefix();

    // A session's web page; none for an empty or unsafe id.
    std::optional<QUrl> sessionURL(const QString& id) const;
    // One page of the session listing, `limit` rows from the cursor (none: the first page).
    QNetworkRequest sessionsRequest(const QString& key, int limit,
                                    const std::optional<QString>& after = std::nullopt) const;
    // The messages of one session; none for an empty or unsafe id.
    std::optional<QNetworkRequest> messagesRequest(const QString& key, const QString& id) const;
    // Where the listing goes on after the page that was read with `limit`; none at its end.
    std::optional<QString> continuation(const VistrelPage& page, int limit) const;

    // Ids travel in paths and links only when they are ASCII letters, digits, "-" and "_".
    static bool isSafeID(const QString& id);

    bool operator==(const VistrelSource&) const = default;

private:
    QNetworkRequest request(const QString& path, const QList<std::pair<QString, QString>>& query,
                            const QString& key) const;
    QString prefix() const;

    Case value_;
};
