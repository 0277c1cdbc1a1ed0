#pragma once

#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"

#include <QObject>

// The flow's end, from the menu-bar step's "Add to status bar" or the finish page's "Close": it
// starts once, and the page that asked shows it busy. Every published value announces each
// assignment through changed(Field).
class OnboardingFinish : public QObject {
    Q_OBJECT

public:
    enum class Field { addingToMenuBar, closing };
    Q_ENUM(Field)

    OnboardingFinish(OnboardingContext& context, bool connectorsOnly, QObject* parent = nullptr);

    const bool& addingToMenuBar() const { return addingToMenuBar_; }
    const bool& closing() const { return closing_; }

public:
    bool finishing() const { return finishing_; }
    // False when the flow is finishing already.
    bool start(bool addMenuBar);

    // The end under way as it is, not recorded (the preview's pictures).
    void setFinishing(bool addMenuBar);

signals:
    void changed(OnboardingFinish::Field field);

private:
    bool addingToMenuBar_{};
    bool closing_{};

    OnboardingContext& context_;
    bool connectorsOnly_ = false;
    bool finishing_ = false;
};
