/*
 * Gathers single field announcements into one queued delivery. watch connects each announcing
 * sub-model to announce, which adds the field to pending_ and queues deliver unless one is queued
 * already; deliver empties pending_ and emits changed. The forwarding reads dereference companion_
 * without a check, so a caller must first get a non-null model().
 */
#include "companion/CompanionWatch.h"

#include "companion/Companion.h"
#include "companion/SubModels.h"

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
    // Fields of the old model are dropped, but queued_ stays as it is: a delivery already queued
    // still arrives and carries what the new model has announced by then.
    pending_ = {};
    companion_ = companion;
    if (!companion)
        return;
    // Every sub-model that announces; the menu sign-in announces without a field.
    companion->subModels().forEachAnnouncing([this](const auto& model) {
        using Model = std::remove_cvref_t<decltype(model)>;
        if constexpr (requires { typename Model::Field; })
            connections_.push_back(
                connect(&model, &Model::changed, this,
                        [this](typename Model::Field field) { announce(field); }));
        else
            connections_.push_back(
                connect(&model, &Model::changed, this, [this] { announce(SignInField::any); }));
    });
}

void CompanionWatch::watchObject(QObject* companion) {
    // qobject_cast gives null for an object of another type, which ends the watch.
    watch(qobject_cast<Companion*>(companion));
}

Companion* CompanionWatch::companion() const {
    return companion_;
}

QObject* CompanionWatch::companionObject() const {
    return companion_;
}

const CompanionWatch* CompanionWatch::model() const {
    return companion_ ? this : nullptr;
}

const SubModels& CompanionWatch::subModels() const {
    return companion_->subModels();
}
CompanionCommands& CompanionWatch::commands() const {
    return companion_->commands();
}
bool CompanionWatch::isPreview() const {
    return companion_->isPreview();
}
bool CompanionWatch::rangeSettled() const {
    return companion_->rangeSettled();
}
QDateTime CompanionWatch::currentTime() const {
    return companion_->currentTime();
}
Calendar CompanionWatch::localCalendar() const {
    return companion_->localCalendar();
}
const CompanionHooks& CompanionWatch::hooks() const {
    return companion_->hooks();
}

template <typename Field> void CompanionWatch::announce(Field field) {
    pending_.add(field);
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(this, &CompanionWatch::deliver, Qt::QueuedConnection);
}

void CompanionWatch::deliver() {
    // Reset before the emit, so that a field announced by a receiver of changed queues another
    // delivery instead of being left in pending_.
    queued_ = false;
    // What the model watched before a switch announced is not the new one's.
    const CompanionChanges changes = std::exchange(pending_, {});
    if (companion_ && !changes.empty())
        emit changed(changes);
}
