#pragma once

#include "companion/PublishedField.h"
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

    const double& previewHeight() const { return previewHeight_; }
    const double& previewRoom() const { return previewRoom_; }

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
    double previewHeight_{};
    double previewRoom_{};

    OnboardingContext& context_;
};
