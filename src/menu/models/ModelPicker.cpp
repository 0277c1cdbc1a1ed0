/*
 * Builds the list of models an agent can be set to and applies the choice. offer() collects the
 * agent's catalog, its present model and the models its workloads take; rebuild() has the catalog
 * searched and sorted into sections, then flattens these into rows. The sections are kept beside
 * the rows, so that submit() picks from exactly what is listed. The search text lives in the
 * companion and the sort order in the user defaults with a copy here, while loading and error are
 * read from the companion when asked.
 */
#include "menu/models/ModelPicker.h"

#include "companion/HarnessActions.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/Workloads.h"
#include "platform/UserDefaults.h"

namespace {

using Kind = ModelPickerRows::Kind;

// Adds a provider row followed by its models for each group. An empty marked equals no id, so
// nothing is marked then.
void appendGroups(std::vector<ModelPickerRows::Row>& rows,
                  const std::vector<ModelProvider::Group>& groups,
                  const std::optional<QString>& marked) {
    for (const ModelProvider::Group& group : groups) {
        rows.push_back({Kind::Provider, group.provider, {}, false});
        for (const ModelChoice& model : group.models)
            rows.push_back({Kind::Model, model.name, model.id, marked == model.id});
    }
}

std::size_t modelCount(const std::vector<ModelProvider::Group>& groups) {
    std::size_t n = 0;
    for (const ModelProvider::Group& group : groups)
        n += group.models.size();
    return n;
}

} // namespace

ModelPicker::ModelPicker(QObject* parent) : CompanionViewModel(parent) {
    // Read from the defaults only here; afterwards chooseSort alone changes the copy.
    sort_ = storedSort();
}

void ModelPicker::setClient(const QString& client) {
    // Setting the same client again neither rebuilds nor signals.
    if (client == client_)
        return;
    client_ = client;
    invalidate();
    emit clientChanged();
}

QStringList ModelPicker::sortOptions() {
    QStringList out;
    for (const ModelSort sort : ModelSorts::allCases)
        out << ModelSorts::raw(sort);
    return out;
}

ModelSort ModelPicker::storedSort(const std::optional<QString>& raw) {
    return raw ? ModelSorts::fromRaw(*raw).value_or(ModelSort::Release) : ModelSort::Release;
}

ModelSort ModelPicker::storedSort() {
    return storedSort(UserDefaults::standard().stringValue(sortKey));
}

std::optional<ModelPicker::Offer> ModelPicker::offer(const CompanionWatch& companion,
                                                     const QString& client) {
    // An agent without an entry here has no offer at all, unlike one whose catalog is there but
    // has no models.
    const auto& catalogs = companion.modelCatalogs().modelChoices();
    const auto catalog = catalogs.find(client);
    if (catalog == catalogs.end())
        return std::nullopt;
    Offer offer;
    for (const Harness& h : companion.harnessActions().harnesses())
        if (h.harness == client) {
            offer.current = h.model;
            break;
        }
    // Copies the current model, so the search through the harnesses has to come first. The key
    // gathers what the offered list depends on: the catalog, the models left out and the current
    // one.
    ModelPickerCatalog::Key key{catalog->second, {}, offer.current};
    const auto& sets = companion.workloads().strategySets();
    // An agent without strategies leaves nothing out and is not routed. Workloads that name no
    // model are passed over.
    if (const auto set = sets.find(client); set != sets.end()) {
        for (const StrategyChoice& workload : set->second.workloads())
            if (workload.model)
                key.excluding.insert(*workload.model);
        offer.routed = set->second.currentWorkload().has_value();
    }
    offer.catalog = ModelPickerCatalog::forHarness(client, std::move(key));
    return offer;
}

double ModelPicker::listHeight(const ModelProvider::Sections& parts) {
    const std::size_t n = modelCount(parts.latest) + modelCount(parts.rest);
    // Provider headings count one each, and a non-empty rest adds one for its "All models" row.
    const std::size_t g = parts.latest.size() + parts.rest.size() + (parts.rest.empty() ? 0 : 1);
    // Three models under one provider give 40 + 96 + 24 = 160. An empty list still gets the room
    // of one model, 72, and long lists stop at 256.
    return std::min(40.0 + 32.0 * double(std::max<std::size_t>(n, 1)) + 24.0 * double(g), 256.0);
}

QString ModelPicker::searchText() const {
    return model() ? model()->workloads().searchText() : QString();
}

void ModelPicker::setSearchText(const QString& text) {
    if (model())
        model()->workloads().setSearchText(text);
}

bool ModelPicker::loading() const {
    return model() && model()->modelCatalogs().loadingModels().count(client_);
}

QString ModelPicker::error() const {
    if (!model())
        return {};
    const auto& errors = model()->modelCatalogs().pickerErrors();
    const auto it = errors.find(client_);
    return it == errors.end() ? QString() : it->second;
}

void ModelPicker::rebuild(const CompanionWatch* companion) {
    // Reset before the offer is known, so without a companion or catalog hasCatalog() is false,
    // noMatches() is true and the rows end up empty.
    parts_.reset();
    offered_ = 0;
    std::vector<ModelPickerRows::Row> rows;
    const std::optional<Offer> offered = companion ? offer(*companion, client_) : std::nullopt;
    if (offered) {
        const QString search = searchText();
        parts_ = offered->catalog->parts(search, sort_);
        offered_ = modelCount(parts_->latest) + modelCount(parts_->rest);
        listHeight_ = listHeight(*parts_);

        // While a workload routes the agent, its own model is not marked, even if it is listed.
        const std::optional<QString> marked = offered->routed ? std::nullopt : offered->current;
        // Besides models and providers there are at most three rows, the header, the separator and
        // "All models", so the list is filled without growing.
        rows.reserve(offered_ + parts_->latest.size() + parts_->rest.size() + 4);
        // A search of nothing but spaces counts as none and keeps the sort heading.
        const QString header = search.trimmed().isEmpty()
                                   ? QStringLiteral("Ordered by ") + sortRaw().toLower()
                                   : QStringLiteral("Best matches by provider");
        rows.push_back({Kind::Header, header, {}, false});
        rows.push_back({Kind::Separator, {}, {}, false});
        appendGroups(rows, parts_->latest, marked);
        if (!parts_->rest.empty()) {
            rows.push_back({Kind::AllModels, QStringLiteral("All models"), {}, false});
            appendGroups(rows, parts_->rest, marked);
        }
    }
    // Also reached without an offer, so that the rows of a former agent do not stay.
    rows_.replace(std::move(rows));
}

void ModelPicker::choose(const QString& modelId) {
    if (!model() || client_.isEmpty() || modelId.isEmpty())
        return;
    model()->harnessActions().setModel(client_, modelId);
    // Clearing the extension mode closes the card once the model has been asked for.
    model()->panel().setExtensionMode(std::nullopt);
}

void ModelPicker::chooseSort(const QString& raw) {
    const auto sort = ModelSorts::fromRaw(raw);
    if (!sort)
        return;
    // A preview changes the order on screen but leaves the stored one alone. Storing comes before
    // the comparison below, so choosing the order already shown still saves it, as when nothing
    // was stored yet and release date was only the fallback.
    if (!model() || !model()->isPreview())
        UserDefaults::standard().setString(sortKey, raw);
    if (*sort == sort_)
        return;
    sort_ = *sort;
    invalidate();
}

void ModelPicker::retry() {
    if (model() && !client_.isEmpty())
        model()->modelCatalogs().loadModels(client_, true);
}

bool ModelPicker::submit() {
    if (!parts_)
        return false;
    // Goes through the sections in the order the rows show them and skips empty groups, so Return
    // takes the topmost model. False means there was none to take.
    for (const auto* list : {&parts_->latest, &parts_->rest})
        for (const ModelProvider::Group& group : *list)
            if (!group.models.empty()) {
                choose(group.models.front().id);
                return true;
            }
    return false;
}
