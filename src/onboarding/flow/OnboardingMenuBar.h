#pragma once

#include "onboarding/OnboardingContext.h"

#include <QObject>
#include <optional>

// The menu-bar step's preview: how tall the panel it shows is, and how much of it the screen
// has room for. Every published value announces each assignment through changed(Field).
class OnboardingMenuBar : public QObject {
    Q_OBJECT

public:
    enum class Field { previewHeight, previewRoom };
    Q_ENUM(Field)

    explicit OnboardingMenuBar(OnboardingContext& context, QObject* parent = nullptr);

    ONBOARDING_PUBLISHED(double, previewHeight)
    ONBOARDING_PUBLISHED(double, previewRoom)

public:
    // What the step adds to the window's height for the preview.
    double windowExtra() const;
    // The room of the visible height given, else of the main screen's; a change under half a
    // point keeps the room it had.
    void updatePreviewRoom(std::optional<double> visibleHeight = std::nullopt);
    void setPreviewHeight(double height);

signals:
    void changed(OnboardingMenuBar::Field field);

private:
    ONBOARDING_PUBLISH

    OnboardingContext& context_;
};
