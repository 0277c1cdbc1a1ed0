#include "companion/Companion.h"

// The model catalog read of the harness settings; until those are built it reads nothing.

QCoro::Task<void> Companion::fetchModels(QString, bool, bool) {
    co_return;
}
