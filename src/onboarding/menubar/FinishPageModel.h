#pragma once

#include "onboarding/window/OnboardingPageModel.h"

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The last page, reached by declining the menu bar: "You're all set" and a "Close" that ends
// onboarding without the menu bar.
class FinishPageModel : public OnboardingPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    using OnboardingPageModel::OnboardingPageModel;

    QString title() const { return QStringLiteral("You're all set"); }
    QString message() const {
        return QStringLiteral("Your agents use Corvane now. Open Pelm Corvane any time to add it "
                              "to your status bar.");
    }
    QString primaryTitle() const;
    bool busy() const;
    Q_INVOKABLE void close();
};
