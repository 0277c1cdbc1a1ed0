#pragma once

#include "onboarding/OnboardingModel.h"
#include "onboarding/window/OnboardingPageModel.h"

#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The connectors step, "Connect your tools": the catalog by its load state as a grid of tiles,
// the note, and the buttons that move on (or, in the connectors-only window, close it).
class ConnectorsPageModel : public OnboardingPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool noteIsProblem READ noteIsProblem NOTIFY changed)
    Q_PROPERTY(Load load READ load NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    // Empty when there is no secondary button.
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY changed)
    Q_PROPERTY(int visibleRows READ visibleRows NOTIFY changed)
    Q_PROPERTY(bool scrolls READ scrolls NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)

public:
    // What takes the tiles' place. Capitalised: QML reads only enum keys that begin with a capital.
    enum class Load { Loading, Loaded, Failed };
    Q_ENUM(Load)

    // What the page shows for a state of the catalog; pure.
    struct Content {
        QString subtitle;
        std::optional<QString> note;
        bool noteIsProblem = false;
        QString primaryTitle;
        bool primaryReloads = false;
        std::optional<QString> secondaryTitle;
        bool operator==(const Content&) const = default;

        static Content make(const OnboardingCatalog::Load& load, bool connectorsOnly,
                            const std::vector<CatalogConnector>& catalog,
                            const std::optional<QString>& notice, bool waiting);
    };

    using OnboardingPageModel::OnboardingPageModel;

    QString title() const { return QStringLiteral("Connect your tools"); }
    QString subtitle() const { return content().subtitle; }
    QString note() const { return content().note.value_or(QString()); }
    bool noteIsProblem() const { return content().noteIsProblem; }
    Load load() const;
    QString failure() const;
    QString primaryTitle() const { return content().primaryTitle; }
    QString secondaryTitle() const { return content().secondaryTitle.value_or(QString()); }
    int count() const;
    int rowCount() const;
    int visibleRows() const;
    bool scrolls() const { return visibleRows() < rowCount(); }

    // The tiles of a row: their first index and count.
    Q_INVOKABLE int rowStart(int row) const;
    Q_INVOKABLE int rowLength(int row) const;
    // Tile i in display order: key, title, logo, tooltip, label, hint, lit, clickable, release,
    // badge (away and over: kind, symbol, colours), delay, and the logo's dimming.
    Q_INVOKABLE QVariantMap tile(int index) const;
    Q_INVOKABLE double bottomFade(double remaining) const;

    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();
    Q_INVOKABLE void toggle(const QString& key);
    // The view reports the height its note takes, so that the window grows rather than the
    // buttons move into the margin.
    Q_INVOKABLE void reportNoteHeight(double height);
    // The failure message's height in the place of the tiles (0 when none shows).
    Q_INVOKABLE void reportFailureHeight(double height);

private:
    Content content() const;
    std::vector<CatalogConnector> ordered() const;
    void leave();
};
