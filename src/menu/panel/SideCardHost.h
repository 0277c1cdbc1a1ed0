#pragma once
#include "companion/CompanionViewModel.h"

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// Which side card the panel's open mode names, and for which agent: "settings", "range",
// "groupby", or "model:" and a harness id (the text after the last colon); anything else shows
// an empty frame. At most one card is open, as the panel state holds one mode.
class SideCardHost : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mode READ mode NOTIFY viewChanged)
    Q_PROPERTY(Content content READ content NOTIFY viewChanged)
    Q_PROPERTY(QString client READ client NOTIFY viewChanged)
    Q_PROPERTY(double width READ width NOTIFY viewChanged)

public:
    enum class Content { None, Settings, Range, GroupBy, Model };
    Q_ENUM(Content)

    using CompanionViewModel::CompanionViewModel;

    QString mode() const;
    Content content() const { return content(mode()); }
    QString client() const { return client(mode()); }
    double width() const { return width(content(mode())); }

    static Content content(const QString& mode);
    static QString client(const QString& mode);
    static double width(Content content);
    // The mode of an agent's model card.
    static QString modelMode(const QString& harness) { return QStringLiteral("model:") + harness; }

    // Opens the agent's model card, or closes it when it is the one open.
    Q_INVOKABLE void openModels(const QString& harness);
    Q_INVOKABLE void close();

protected:
    // What it shows is read from the model when asked.
    void rebuild(const CompanionWatch*) override {}
    bool announced(const CompanionChanges& changes) override;
};
