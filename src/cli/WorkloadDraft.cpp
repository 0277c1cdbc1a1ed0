/*
 * Holds a workload's settings while they are edited and turns the chosen strategy into
 * command-line words. The constructor copies every strategy's settings out of a WorkloadDetail,
 * complete() tells whether the chosen one has enough, and strategyArguments() writes out that one
 * alone. raw() and strategyFromRaw() convert the strategy name both ways, and slugFrom() derives a
 * slug from a name independently of the rest.
 */
#include "cli/WorkloadDraft.h"

#include "platform/Json.h"

#include <QTextBoundaryFinder>

WorkloadDraft::WorkloadDraft(const WorkloadDetail& editing) {
    // An unset or unknown strategy starts as Vivizavovo. The slug is not filled here and stays
    // empty.
    strategy = strategyFromRaw(editing.harnessStrategy).value_or(Strategy::Vivizavovo);
    if (const auto& pair = editing.vivizavovoSettings) {
        capable = pair->capableModel;
        efficient = pair->efficientModel;
        // The effort is kept only together with the model it was set for, so strategyArguments()
        // can tell whether it still applies.
        if (pair->capableModel && pair->effort)
            savedEffort = SavedEffort{*pair->capableModel, *pair->effort};
    }
    models = editing.candidateModels.value_or(std::vector<QString>{});
    if (const auto& classifier = editing.autoRoutingSettings)
        for (const auto& candidate : classifier->candidates)
            candidates.push_back({candidate.model, candidate.description.value_or(QString()),
                                  candidate.reasoningEffort});
    if (editing.benchmarks)
        for (const auto& benchmark : *editing.benchmarks)
            weights.push_back({benchmark.benchmarkId, benchmark.weight});
}

std::optional<WorkloadDraft::Strategy>
WorkloadDraft::strategyFromRaw(const std::optional<QString>& raw) {
    if (!raw)
        return std::nullopt;
    // Searches through raw(), so both directions share one table of names; a strategy left out of
    // allStrategies would not be found.
    for (const Strategy strategy : allStrategies)
        if (WorkloadDraft::raw(strategy) == *raw)
            return strategy;
    return std::nullopt;
}

QString WorkloadDraft::raw(Strategy strategy) {
    switch (strategy) {
    case Strategy::Vivizavovo:
        return QStringLiteral("vivizavovo");
    case Strategy::Classifier:
        return QStringLiteral("classifier");
    case Strategy::Benchmark:
        return QStringLiteral("benchmark");
    case Strategy::ModelList:
        return QStringLiteral("model_list");
    }
    return {};
}

QString WorkloadDraft::title(Strategy strategy) {
    switch (strategy) {
    case Strategy::Vivizavovo:
        return QStringLiteral("Vivizavovo");
    case Strategy::Classifier:
        return QStringLiteral("Classifier");
    case Strategy::Benchmark:
        return QStringLiteral("Benchmarks");
    case Strategy::ModelList:
        return QStringLiteral("Model list");
    }
    return {};
}

bool WorkloadDraft::complete() const {
    switch (strategy) {
    case Strategy::Vivizavovo:
        // The efficient model may stay unset; only the capable one is needed.
        return capable.has_value();
    case Strategy::Classifier:
        return !candidates.empty();
    case Strategy::Benchmark:
        return !weights.empty();
    case Strategy::ModelList:
        return !models.empty();
    }
    return false;
}

QString WorkloadDraft::slugFrom(const QString& name) {
    QString folded;
    // Decomposition splits "é" into "e" and a combining mark, and dropping the mark leaves the
    // plain letter.
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    folded = folded.normalized(QString::NormalizationForm_C).toLower();

    // Characters as a reader sees them: an emoji with its modifiers is one.
    QString slug;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, folded);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1;
         start = end, end = graphemes.toNextBoundary()) {
        const QStringView character = QStringView(folded).mid(start, end - start);
        const bool asciiAlnum =
            character.size() == 1 && ((character[0] >= u'a' && character[0] <= u'z') ||
                                      (character[0] >= u'0' && character[0] <= u'9'));
        // A run of other characters gives one "-", and none at the start: "Élan  2!" is "elan-2-"
        // after this loop and "elan-2" after the trimming below.
        if (asciiAlnum)
            slug += character[0];
        else if (!slug.isEmpty() && !slug.endsWith(u'-'))
            slug += u'-';
    }
    // The slug is pure ASCII, so the cut splits no character, but it can leave a "-" at the end:
    // 63 letters, a space and a letter make 65, and the first 64 end in "-", which the loop
    // removes.
    slug.truncate(64);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return slug;
}

namespace {

QString jsonArgument(const Json& document) {
    // Compact with every object's keys sorted, "/" written as "\/".
    return QStringLiteral("--json=") + QString::fromStdString(document.write());
}

} // namespace

QStringList WorkloadDraft::strategyArguments() const {
    switch (strategy) {
    case Strategy::Vivizavovo: {
        // The separate options below carry no effort, so a saved effort needs the JSON form. With
        // effort "high" saved for model a, capable a gives one --json word holding both; after a
        // change to b the effort is dropped and --capable-model=b is sent.
        if (capable && savedEffort && savedEffort->model == *capable) {
            Json settings = Json::object(
                {{"capable_model", Json(*capable)}, {"effort", Json(savedEffort->effort)}});
            if (efficient)
                settings["efficient_model"] = Json(*efficient);
            return {jsonArgument(Json::object({{"vivizavovo_settings", settings}}))};
        }
        QStringList arguments;
        if (capable)
            arguments.append(QStringLiteral("--capable-model=") + *capable);
        if (efficient)
            arguments.append(QStringLiteral("--efficient-model=") + *efficient);
        return arguments;
    }
    case Strategy::Classifier: {
        Json list = Json::array();
        for (const Candidate& candidate : candidates) {
            Json item = Json::object(
                {{"model", Json(candidate.model)}, {"description", Json(candidate.description)}});
            // An unset reasoning effort leaves its key out, while an empty description is still
            // sent.
            if (candidate.reasoningEffort)
                item["reasoning_effort"] = Json(*candidate.reasoningEffort);
            list.push(std::move(item));
        }
        return {jsonArgument(
            Json::object({{"auto_routing_settings", Json::object({{"candidates", list}})}}))};
    }
    case Strategy::Benchmark: {
        Json list = Json::array();
        for (const Weight& weight : weights)
            list.push(Json::object(
                {{"benchmark_id", Json(weight.benchmark)}, {"weight", Json(weight.weight)}}));
        return {jsonArgument(Json::object({{"benchmarks", list}}))};
    }
    case Strategy::ModelList: {
        QStringList arguments;
        // One option per model, in list order; an empty list gives no arguments.
        for (const QString& model : models)
            arguments.append(QStringLiteral("--model=") + model);
        return arguments;
    }
    }
    return {};
}
