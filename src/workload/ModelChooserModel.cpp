#include "workload/ModelChooserModel.h"

#include "cli/ModelProvider.h"

#include <algorithm>

namespace {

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

QVariantList variants(const std::vector<ModelChooserModel::Row>& rows) {
    QVariantList out;
    for (const ModelChooserModel::Row& row : rows)
        out.append(QVariantMap{
            {QStringLiteral("kind"), row.kind == ModelChooserModel::Row::Kind::header
                                         ? QStringLiteral("header")
                                         : QStringLiteral("item")},
            {QStringLiteral("id"), row.id},
            {QStringLiteral("title"), row.title},
            {QStringLiteral("checked"), row.checked},
        });
    return out;
}

} // namespace

ModelChooserModel::Menu ModelChooserModel::menu(const std::vector<ModelChoice>& choices,
                                                const std::optional<QString>& selected,
                                                const std::optional<QString>& selectedName,
                                                bool adds) {
    const std::optional<QString> checked = adds ? std::nullopt : selected;
    Menu menu;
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
    return adds ? offersAny : selected || offersAny;
}

void ModelChooserModel::setChooser(const QVariantMap& chooser) {
    chooser_ = chooser;
    emit changed();
}

void ModelChooserModel::setAdds(bool adds) {
    if (adds != adds_) {
        adds_ = adds;
        emit changed();
    }
}

void ModelChooserModel::setLoading(bool loading) {
    if (loading != loading_) {
        loading_ = loading;
        emit changed();
    }
}

std::vector<ModelChoice> ModelChooserModel::choices() const {
    std::vector<ModelChoice> out;
    for (const QVariant& entry : chooser_.value(QStringLiteral("choices")).toList()) {
        const QVariantMap map = entry.toMap();
        out.push_back({map.value(QStringLiteral("id")).toString(),
                       map.value(QStringLiteral("name")).toString(), std::nullopt});
    }
    return out;
}

std::optional<QString> ModelChooserModel::selected() const {
    if (adds_ || !chooser_.contains(QStringLiteral("selected")))
        return std::nullopt;
    return chooser_.value(QStringLiteral("selected")).toString();
}

QString ModelChooserModel::title() const {
    if (selected() && chooser_.contains(QStringLiteral("selectedName")))
        return chooser_.value(QStringLiteral("selectedName")).toString();
    return chooser_.value(QStringLiteral("placeholder")).toString();
}

bool ModelChooserModel::chosen() const {
    return selected().has_value();
}

QString ModelChooserModel::badge() const {
    return chooser_.value(QStringLiteral("badge")).toString();
}

bool ModelChooserModel::enabled() const {
    return enabled(adds_, loading_, chosen(),
                   !chooser_.value(QStringLiteral("choices")).toList().isEmpty());
}

QVariantList ModelChooserModel::rows() const {
    std::optional<QString> name;
    if (chooser_.contains(QStringLiteral("selectedName")))
        name = chooser_.value(QStringLiteral("selectedName")).toString();
    return variants(menu(choices(), selected(), name, adds_).top);
}

QVariantList ModelChooserModel::allModels() const {
    return variants(menu(choices(), selected(), std::nullopt, adds_).rest);
}
