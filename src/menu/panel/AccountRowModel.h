#pragma once

#include "menu/panel/MenuBody.h"
#include "ui/Follow.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The account row: the signed-in account (or "Disconnected"), and the only way to sign out, by
// asking "Sign Out?" inline first. The question is the model's own state, so closing the panel
// drops it; it needs a connection to stand. Main thread only.
class AccountRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuBody* body READ body WRITE setBody NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool asking READ asking NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString accessibleHint READ accessibleHint NOTIFY changed)

public:
    explicit AccountRowModel(QObject* parent = nullptr) : QObject(parent) {}

    MenuBody* body() const { return body_; }
    void setBody(MenuBody* body);
    QString label() const;
    bool enabled() const;
    bool asking() const;
    double opacity() const;
    QString accessibleName() const { return QStringLiteral("Account: ") + label(); }
    QString accessibleHint() const;

    // Asks, or stops asking; closes the side card and an agent's pending switch first.
    Q_INVOKABLE void clicked();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    Follow<MenuBody> body_{this};
};
