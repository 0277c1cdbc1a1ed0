#pragma once

#include "usage/AISpend.h"
#include "usage/Calendar.h"
#include "usage/StatusDisplay.h"
#include "usage/Usage.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

// What the status item shows for one state of the model: title, image, tooltip and label.
struct StatusPresentation {
    using Key = std::int64_t;

    // The model values the status item follows.
    struct Inputs {
        const std::optional<Usage>& usage;
        StatusDisplay display;
        const std::optional<AISpend>& aiSpend;
        const std::map<Key, AISpend>& rangeSpend;
        bool signInWarning;
        int restartCount;
        const std::map<Key, Usage>& rangeUsage;
    };

    enum class Image { none, signInWarning, restartWarning, gauge };

    // The figure beside the image, before any leading space; none when there is no text.
    std::optional<QString> text;
    bool signInWarning = false;
    bool restartWarning = false;
    Image image = Image::none;
    // The gauge's figures (the spend limit's spent and amount in its own period).
    std::optional<double> used;
    std::optional<double> budget;
    // The button's title: empty, the text, or " " and the text beside the warning triangle.
    QString title;
    // The development tint, only when there is text; it also makes the title semibold.
    std::optional<QColor> tint;
    QString accessibilityLabel;
    QString toolTip;
    // Today's spend with what was spent outside the gateway; none when usage has no spend.
    std::optional<double> todaySpend;

    static StatusPresentation make(const Inputs& inputs, const QDateTime& now,
                                   const Calendar& calendar,
                                   const std::optional<QColor>& developmentTint,
                                   const QLocale& locale = QLocale());

    // "1 session needs a restart", "3 sessions need a restart".
    static QString restartText(int count);

    // What the button showed before an update, for the test whether its size may change.
    struct Shown {
        QString title;
        bool hasImage = false;
        bool signInWarning = false;
        bool restartWarning = false;
    };
    bool mayResize(const Shown& before) const;
};
