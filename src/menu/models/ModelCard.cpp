#include "menu/models/ModelCard.h"

#include "companion/Companion.h"
#include "companion/Workloads.h"

ModelCard::ModelCard(QObject* parent) : QObject(parent) {
    connect(&models_, &ModelPicker::changed, this, &ModelCard::changed);
    connect(&workloads_, &WorkloadPicker::changed, this, &ModelCard::changed);
}

Companion* ModelCard::companion() const {
    return companion_;
}

void ModelCard::setCompanion(Companion* companion) {
    companion_ = companion;
    models_.setCompanion(companion);
    workloads_.setCompanion(companion);
    emit changed();
}

void ModelCard::setClient(const QString& client) {
    models_.setClient(client);
    workloads_.setClient(client);
    emit changed();
}

QString ModelCard::tab() const {
    const bool models =
        companion_ && companion_->workloads().modelPickerTab() == ModelPickerTab::models;
    return models ? QStringLiteral("models") : QStringLiteral("workloads");
}

QString ModelCard::prompt() const {
    return tab() == QLatin1String("models") ? QStringLiteral("Search models")
                                            : QStringLiteral("Search workloads");
}

bool ModelCard::loading() const {
    if (!companion_)
        return false;
    if (tab() == QLatin1String("models"))
        return models_.loading();
    return companion_->workloads().loadingStrategies().count(client()) > 0;
}

void ModelCard::chooseTab(const QString& tab) {
    if (!companion_)
        return;
    if (tab == QLatin1String("models"))
        companion_->workloads().setModelPickerTab(ModelPickerTab::models);
    else if (tab == QLatin1String("workloads"))
        companion_->workloads().setModelPickerTab(ModelPickerTab::workloads);
}

bool ModelCard::submit() {
    return tab() == QLatin1String("models") ? models_.submit() : workloads_.submit();
}

void ModelCard::createWorkload() {
    if (companion_)
        companion_->editWorkload(client(), std::nullopt);
}
