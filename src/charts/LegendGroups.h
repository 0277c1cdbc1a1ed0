#pragma once

#include "usage/UsageHistory.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// The ranked groups a line chart hands its legend (hidden ones included); the legend's model
// reads them.
struct LegendGroups {
    Q_GADGET
    QML_VALUE_TYPE(legendGroups)

public:
    std::vector<UsageHistory::Group> groups;
    bool operator==(const LegendGroups&) const = default;
};
