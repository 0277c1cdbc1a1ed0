/*
 * Turns a chooser's configuration into the rows, title and enabled state its menu shows. The
 * static menu and enabled hold the rules, and the members feed them from the stored configuration
 * and the adds and loading flags. rows shows the top part of the menu and allModels the rest, each
 * building the menu afresh, so nothing derived has to be kept in step when a setter runs.
 */
#include "workload/ModelChooserModel.h"

#include "cli/ModelProvider.h"

#include <algorithm>

namespace {

// Writes each provider's heading directly before its models. With no checked id the comparison is
// false for each model, so no row gets a checkmark.
void append(std::vector<ModelChooserModel::Row>& rows,
            const std::vector<ModelProvider::Group>& groups,
            const std::optional<QString>& checked) {
    for (const ModelProvider::Group& group : groups) {
        rows.push_back({ModelChooserModel::Row::Kind::header, QString(), group.provider});
        for (const ModelChoice& model : group.models)
            rows.push_back(
                {ModelChooserModel::Row::Kind::item, model.id, model.name, model.id == checked});
    }
}

QList<ChooserRow> listed(const std::vector<ChooserRow>& rows) {
    return QList<ChooserRow>(rows.begin(), rows.end());
}

} // namespace

ModelChooserModel::Menu ModelChooserModel::menu(const std::vector<ModelChoice>& choices,
                                                const std::optional<QString>& selected,
                                                const std::optional<QString>& selectedName,
                                                bool adds) {
    // A chooser that adds entries has no current choice, so nothing is checked.
    const std::optional<QString> checked = adds ? std::nullopt : selected;
    Menu menu;
    // A current choice the catalog no longer offers still gets a checked row, placed above the
    // first heading and without one of its own. It shows the id if no name is given.
    if (checked && std::none_of(choices.begin(), choices.end(),
                                [&](const ModelChoice& c) { return c.id == *checked; }))
        menu.top.push_back({Row::Kind::item, *checked, selectedName.value_or(*checked), true});
    const ModelProvider::Sections sections = ModelProvider::sections(choices);
    append(menu.top, sections.latest, checked);
    append(menu.rest, sections.rest, checked);
    return menu;
}

bool ModelChooserModel::enabled(bool adds, bool loading, bool selected, bool offersAny) {
    if (loading)
        return false;
    // Adding needs something to offer. A chooser with a current choice stays usable even when its
    // list is empty.
    return adds ? offersAny : selected || offersAny;
}

void ModelChooserModel::setChooser(const ChooserConfig& chooser) {
    // Unlike the two setters below, this one signals even if the value is the same.
    chooser_ = chooser;
    emit chooserChanged();
    emit changed();
}

void ModelChooserModel::setAdds(bool adds) {
    if (adds != adds_) {
        adds_ = adds;
        emit addsChanged();
        emit changed();
    }
}

void ModelChooserModel::setLoading(bool loading) {
    if (loading != loading_) {
        loading_ = loading;
        emit loadingChanged();
        emit changed();
    }
}

std::vector<ModelChoice> ModelChooserModel::choices() const {
    std::vector<ModelChoice> out;
    for (const ChooserChoice& choice : chooser_.choices)
        out.push_back({choice.id, choice.name, std::nullopt});
    return out;
}

// The adds flag hides a stored choice here, so title falls back to the placeholder and chosen is
// false as well.
std::optional<QString> ModelChooserModel::selected() const {
    return adds_ ? std::nullopt : chooser_.selection();
}

QString ModelChooserModel::title() const {
    return selected() ? chooser_.selectedName : chooser_.placeholder;
}

bool ModelChooserModel::chosen() const {
    return selected().has_value();
}

QString ModelChooserModel::badge() const {
    return chooser_.badge;
}

bool ModelChooserModel::enabled() const {
    return enabled(adds_, loading_, chosen(), !chooser_.choices.isEmpty());
}

QList<ChooserRow> ModelChooserModel::rows() const {
    const std::optional<QString> name =
        chooser_.chosen ? std::optional(chooser_.selectedName) : std::nullopt;
    return listed(menu(choices(), selected(), name, adds_).top);
}

QList<ChooserRow> ModelChooserModel::allModels() const {
    // The name is used only for the extra row in the top part, so none is passed here.
    return listed(menu(choices(), selected(), std::nullopt, adds_).rest);
}
