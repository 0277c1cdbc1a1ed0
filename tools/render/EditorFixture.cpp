/*
 * Opens a workload editor in the state a fixture describes. The companion gets its catalogs,
 * options, errors and saving flag first, then the controller is created over it, and last the
 * draft is edited through the model's changeDraft. The benchmark options and the edited workload
 * are written out as JSON text and decoded by Wire into their types, so the fixture holds them in
 * the wire format.
 */
#include "EditorFixture.h"

#include "JsonValue.h"
#include "cli/BenchmarkOptions.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "companion/ModelCatalogs.h"
#include "companion/Workloads.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"

namespace {

std::string json(const QVariant& value) {
    return JsonValue::fromVariant(value).write({true, false, false});
}

std::vector<ModelChoice> choices(const QVariant& list) {
    std::vector<ModelChoice> out;
    for (const QVariant& entry : list.toList()) {
        const QVariantMap m = entry.toMap();
        out.push_back({m.value("id").toString(), m.value("name").toString(), std::nullopt});
    }
    return out;
}

// Tells a missing key (none) from one that is present but empty (an empty string), which a plain
// toString would merge.
std::optional<QString> text(const QVariantMap& map, const char* key) {
    return map.contains(key) ? std::optional(map.value(key).toString()) : std::nullopt;
}

} // namespace

namespace EditorFixture {

std::unique_ptr<WorkloadEditorController> open(Companion& companion, const QVariantMap& editor) {
    const QString harness = editor.value("harness", QStringLiteral("claude-code")).toString();
    if (editor.contains("catalog"))
        companion.modelCatalogs().preset({{harness, choices(editor.value("catalog"))}});
    if (editor.contains("capable"))
        companion.workloads().setVivizavovoCapable(choices(editor.value("capable")));
    // Set even when the fixture names no pairs, as are the errors and the saving flag below; the
    // catalog, the capable list and the benchmarks are touched only when their key is there.
    std::map<QString, std::vector<ModelChoice>> efficient;
    const QVariantMap pairs = editor.value("efficient").toMap();
    for (auto it = pairs.begin(); it != pairs.end(); ++it)
        efficient[it.key()] = choices(it.value());
    companion.workloads().setVivizavovoEfficient(efficient);
    if (editor.contains("benchmarks"))
        companion.workloads().setBenchmarkOptions(
            Wire::decode<BenchmarkOptions>(json(editor.value("benchmarks"))));
    std::map<QString, QString> errors;
    const QVariantMap held = editor.value("errors").toMap();
    for (auto it = held.begin(); it != held.end(); ++it)
        errors[it.key()] = it.value().toString();
    companion.workloads().setWorkloadErrors(errors);
    companion.workloads().setSavingWorkload(editor.value("saving").toBool());

    // Stays empty without "editing", which opens the editor on a new workload.
    std::optional<WorkloadDetail> editing;
    if (editor.contains("editing"))
        editing = Wire::decode<WorkloadDetail>(json(editor.value("editing")));
    auto controller = std::make_unique<WorkloadEditorController>(companion, harness, editing);

    const QVariantMap draft = editor.value("draft").toMap();
    // The draft is changed in three calls, so the model gets the strategy, then the capable model,
    // then the rest as separate edits. What a later call writes stands over anything left in the
    // same field by an earlier one.
    controller->model().changeDraft([&](WorkloadDraft& d) {
        if (draft.contains("slug"))
            d.slug = draft.value("slug").toString();
        // When the name gives no strategy, the draft keeps the one it has.
        if (auto strategy = WorkloadDraft::strategyFromRaw(text(draft, "strategy")))
            d.strategy = *strategy;
    });
    controller->model().changeDraft([&](WorkloadDraft& d) {
        if (draft.contains("capable"))
            d.capable = text(draft, "capable");
    });
    controller->model().changeDraft([&](WorkloadDraft& d) {
        if (draft.contains("efficient"))
            d.efficient = text(draft, "efficient");
        // A list in the fixture replaces the draft's whole list, so an empty one clears it, while
        // a missing key keeps what is there. Candidates and weights work the same way.
        if (draft.contains("models")) {
            d.models.clear();
            for (const QVariant& id : draft.value("models").toList())
                d.models.push_back(id.toString());
        }
        if (draft.contains("candidates")) {
            d.candidates.clear();
            for (const QVariant& entry : draft.value("candidates").toList()) {
                const QVariantMap c = entry.toMap();
                d.candidates.push_back(
                    {c.value("model").toString(), c.value("description").toString(), {}});
            }
        }
        if (draft.contains("weights")) {
            d.weights.clear();
            for (const QVariant& entry : draft.value("weights").toList()) {
                const QVariantMap w = entry.toMap();
                d.weights.push_back({w.value("benchmark").toString(), w.value("weight").toInt()});
            }
        }
    });
    return controller;
}

} // namespace EditorFixture
