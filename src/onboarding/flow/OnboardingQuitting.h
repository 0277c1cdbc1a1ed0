#pragma once

#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"

#include <QObject>
#include <QStringList>
#include <optional>
#include <qcorotask.h>

// The desktop apps whose agents a setup changes: asked to quit and watched until they are gone;
// the user may force an app that hangs, or give up (the apps then come back). Every published
// value announces each assignment through changed(Field).
class OnboardingQuitting : public QObject {
    Q_OBJECT

public:
    enum class Field { apps, stalled, forcing };
    Q_ENUM(Field)

    explicit OnboardingQuitting(OnboardingContext& context, QObject* parent = nullptr);

    // Those asked that still run.
    const QStringList& apps() const { return apps_; }
    // One of them has had long enough: the user is offered to force it.
    const bool& stalled() const { return stalled_; }
    const bool& forcing() const { return forcing_; }

public:
    bool busy() const { return forcing_ || !apps_.isEmpty(); }

    // The names asked to quit once all are gone; none when the user gave up or the flow stopped
    // (those asked are reopened then).
    QCoro::Task<std::optional<QStringList>> quit(QStringList names);
    void force();
    void cancel();
    // The names whose reopening failed.
    QCoro::Task<QStringList> reopen(QStringList names);

    // ---- Each value set as it is, for the pictures of the preview and the tests of the rules
    // that read it.
    void setApps(QStringList apps) { publish(*this, Field::apps, apps_, std::move(apps)); }
    void setStalled(bool stalled) { publish(*this, Field::stalled, stalled_, stalled); }
    void setForcing(bool forcing) { publish(*this, Field::forcing, forcing_, forcing); }

signals:
    void changed(OnboardingQuitting::Field field);

private:
    QStringList apps_{};
    bool stalled_{};
    bool forcing_{};

    OnboardingContext& context_;
    bool forceRequested_ = false;
    bool cancelled_ = false;
};
