#include "companion/CompanionWatch.h"

#include "companion/Companion.h"
#include "companion/PanelRows.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"

namespace {
// The field-less announcement of the menu sign-in.
enum class SignInField { any };
} // namespace

void CompanionWatch::watch(Companion* companion) {
    if (companion == companion_)
        return;
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    pending_ = {};
    companion_ = companion;
    if (!companion)
        return;
    const auto on = [this](const auto* model) {
        using Model = std::remove_cv_t<std::remove_pointer_t<decltype(model)>>;
        connections_.push_back(connect(model, &Model::changed, this,
                                       [this](typename Model::Field field) { announce(field); }));
    };
    // Every sub-model that announces; the sign-in folder watch holds nothing a view shows.
    on(&companion->account());
    on(&companion->settings());
    on(&companion->gateway());
    on(&companion->refreshLoop());
    on(&companion->selection());
    on(&companion->panel());
    on(&companion->workloads());
    on(&companion->modelCatalogs());
    on(&companion->harnessActions());
    on(&companion->restarts());
    on(&companion->usage());
    on(&companion->spend());
    on(&companion->charts());
    on(&companion->rows());
    connections_.push_back(connect(&companion->menuSignIn(), &MenuSignIn::changed, this,
                                   [this] { announce(SignInField::any); }));
}

Companion* CompanionWatch::companion() const {
    return companion_;
}

template <typename Field> void CompanionWatch::announce(Field field) {
    pending_.add(field);
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(this, &CompanionWatch::deliver, Qt::QueuedConnection);
}

void CompanionWatch::deliver() {
    queued_ = false;
    // What the model watched before a switch announced is not the new one's.
    const CompanionChanges changes = std::exchange(pending_, {});
    if (companion_ && !changes.empty())
        emit changed(changes);
}
