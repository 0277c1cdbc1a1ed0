#pragma once

#include "deepsearch/DeepSearchMark.h"

#include <QtQmlIntegration/qqmlintegration.h>

// Deep Search's mark for the bar's views; the search folder knows nothing of QML modules.
struct DeepSearchMarkForeign {
    Q_GADGET
    QML_FOREIGN(DeepSearchMark)
    QML_NAMED_ELEMENT(DeepSearchMark)
};
