/*
 * Joins the two pickers into one card by handing both the same companion and client and passing
 * their viewChanged on as its own. The chosen tab is kept in the companion's workloads rather than
 * here: chooseTab writes it there, and the prompt, the loading state and submit all go by what
 * tab() reads back. Nothing is cached, so views depend on the signal to read again.
 */
#include "menu/models/ModelCard.h"

#include "companion/CompanionCommands.h"
#include "companion/Workloads.h"

ModelCard::ModelCard(QObject* parent) : CompanionViewModel(parent) {
    connect(&models_, &ModelPicker::viewChanged, this, &ModelCard::viewChanged);
    connect(&workloads_, &WorkloadPicker::viewChanged, this, &ModelCard::viewChanged);
}

void ModelCard::setCompanion(QObject* companion) {
    // Both pickers are switched before the card itself, so whoever reads the card after its own
    // switch finds them on the new companion.
    models_.setCompanion(companion);
    workloads_.setCompanion(companion);
    CompanionViewModel::setCompanion(companion);
}

void ModelCard::setClient(const QString& client) {
    models_.setClient(client);
    workloads_.setClient(client);
    // The models picker reports a new client through clientChanged, which the card does not pass
    // on, so the card signals it here.
    emit viewChanged();
}

QString ModelCard::tab() const {
    const CompanionWatch* c = model();
    // Without a companion the tab counts as "workloads".
    const bool models = c && c->workloads().modelPickerTab() == ModelPickerTab::models;
    return models ? QStringLiteral("models") : QStringLiteral("workloads");
}

QString ModelCard::prompt() const {
    return tab() == QLatin1String("models") ? QStringLiteral("Search models")
                                            : QStringLiteral("Search workloads");
}

bool ModelCard::loading() const {
    const CompanionWatch* c = model();
    if (!c)
        return false;
    if (tab() == QLatin1String("models"))
        return models_.loading();
    // The set holds agents, so another agent's loading does not show on this card.
    return c->workloads().loadingStrategies().count(client()) > 0;
}

void ModelCard::chooseTab(const QString& tab) {
    const CompanionWatch* c = model();
    if (!c)
        return;
    // Any other name leaves the tab as it is.
    if (tab == QLatin1String("models"))
        c->workloads().setModelPickerTab(ModelPickerTab::models);
    else if (tab == QLatin1String("workloads"))
        c->workloads().setModelPickerTab(ModelPickerTab::workloads);
}

bool ModelCard::submit() {
    return tab() == QLatin1String("models") ? models_.submit() : workloads_.submit();
}

void ModelCard::createWorkload() {
    if (const CompanionWatch* c = model())
        c->commands().editWorkload(client(), std::nullopt);
}
