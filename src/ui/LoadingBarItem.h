#pragma once

#include "ui/TickingItem.h"

#include <QtQmlIntegration/qqmlintegration.h>

// The loading placeholder bar: a rounded bar (radius half its height) of white whose opacity
// follows LoadingBar::opacity of the views' clock, redrawn at most 30 times a second while shown.
class LoadingBarItem : public TickingItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit LoadingBarItem(QQuickItem* parent = nullptr);
    Q_INVOKABLE double opacityNow() const;
    void paint(QPainter* painter) override;
};
