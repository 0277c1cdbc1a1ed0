#pragma once

#include "companion/CompanionWatch.h"
#include "onboarding/window/OnboardingPageModel.h"

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The menu-bar step, "Keep Corvane in your status bar": the panel's real views on the sample model
// under a mock bar, fitted into the room the screen leaves, and the two ways on.
class MenuBarPageModel : public OnboardingPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    Q_PROPERTY(double fitted READ fitted NOTIFY changed)
    Q_PROPERTY(bool scrolls READ scrolls NOTIFY changed)
    Q_PROPERTY(double room READ room NOTIFY changed)
    // What the real status item's title would show for the sample; empty for the icon alone.
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)

public:
    using OnboardingPageModel::OnboardingPageModel;

    QString title() const { return QStringLiteral("Keep Corvane in your status bar"); }
    QString subtitle() const { return QStringLiteral("Spend and savings, one click away."); }
    QString primaryTitle() const;
    bool busy() const;
    double scale() const;
    double fitted() const;
    bool scrolls() const;
    double room() const;
    QString statusText() const;

    Q_INVOKABLE void addToMenuBar();
    Q_INVOKABLE void notNow();

protected:
    void attached() override;

private:
    // The sample model the step shows, read through its watch.
    CompanionWatch preview_{this};
};
