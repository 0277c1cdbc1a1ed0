#pragma once

#include "companion/Companion.h"

#include <QtQml/qqmlregistration.h>

// The central model's type for the views' bindings (`companion.usage.today`); the model itself
// knows nothing of QML.
struct CompanionForeign {
    Q_GADGET
    QML_FOREIGN(Companion)
    QML_NAMED_ELEMENT(Companion)
    QML_UNCREATABLE("the application's one model")
};
