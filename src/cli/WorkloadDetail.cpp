/*
 * Decodes a workload reply into WorkloadDetail and turns it into the text its card shows. The
 * strategy name picks which one of the optional settings rows() reads, and a missing setting gives
 * a fallback text or no row rather than an error. The four strategy names recur in
 * strategyLabel(), editableHere() and rows(), and in WorkloadDraft::raw(), so a new strategy has
 * to be added to each.
 */
#include "cli/WorkloadDetail.h"

WorkloadDetail WorkloadDetail::decode(const Wire::Fields& f) {
    // The values fill the struct by position, so their order must follow the declaration order of
    // the fields.
    return {f.required<QString>("id"),
            f.required<QString>("name"),
            f.optional<QString>("model"),
            f.optional<QString>("harnessStrategy"),
            f.optional<Pair>("vivizavovoSettings"),
            f.optional<Classifier>("autoRoutingSettings"),
            f.optional<std::vector<Benchmark>>("benchmarks"),
            f.optional<std::vector<QString>>("candidateModels"),
            f.optional<bool>("costEfficientRoutingEnabled"),
            f.optional<QString>("providerRoutingPreference")};
}

// An unset strategy compares unequal to each name, so it ends in "Unavailable" just as an unknown
// one does.
QString WorkloadDetail::strategyLabel() const {
    if (harnessStrategy == QLatin1String("vivizavovo"))
        return QStringLiteral("Vivizavovo");
    if (harnessStrategy == QLatin1String("classifier"))
        return QStringLiteral("Classifier");
    if (harnessStrategy == QLatin1String("benchmark"))
        return QStringLiteral("Benchmarks");
    if (harnessStrategy == QLatin1String("model_list"))
        return QStringLiteral("Model list");
    return QStringLiteral("Unavailable");
}

bool WorkloadDetail::editableHere() const {
    return harnessStrategy == QLatin1String("vivizavovo") ||
           harnessStrategy == QLatin1String("classifier") ||
           harnessStrategy == QLatin1String("benchmark") ||
           harnessStrategy == QLatin1String("model_list");
}

std::vector<WorkloadDetail::Row>
WorkloadDetail::rows(const std::function<QString(const QString&)>& name) const {
    std::vector<Row> result;
    if (harnessStrategy == QLatin1String("vivizavovo")) {
        const auto capable = vivizavovoSettings ? vivizavovoSettings->capableModel : std::nullopt;
        const auto efficient =
            vivizavovoSettings ? vivizavovoSettings->efficientModel : std::nullopt;
        result.push_back(
            {QStringLiteral("Capable"), capable ? name(*capable) : QStringLiteral("Not set")});
        result.push_back({QStringLiteral("Efficient"),
                          efficient ? name(*efficient) : QStringLiteral("Corvane's default")});
    } else if (harnessStrategy == QLatin1String("model_list")) {
        // value_or() makes a temporary list, which the loop keeps alive. The result is empty only
        // for the first model, so [a, b, c] gives First, Then, Then.
        for (const QString& model : candidateModels.value_or(std::vector<QString>{}))
            result.push_back(
                {result.empty() ? QStringLiteral("First") : QStringLiteral("Then"), name(model)});
    } else if (harnessStrategy == QLatin1String("classifier")) {
        if (autoRoutingSettings)
            for (const Candidate& candidate : autoRoutingSettings->candidates)
                result.push_back(
                    {result.empty() ? QStringLiteral("Picks") : QString(), name(candidate.model)});
    } else if (harnessStrategy == QLatin1String("benchmark")) {
        // Benchmark ids are shown as they are, not passed through name(); a weight of 40 reads
        // "40%".
        for (const Benchmark& benchmark : benchmarks.value_or(std::vector<Benchmark>{}))
            result.push_back({QString::number(benchmark.weight) + u'%', benchmark.benchmarkId});
    }
    return result;
}

std::optional<QString> WorkloadDetail::slug() const {
    if (model && *model != name)
        return model;
    return std::nullopt;
}

std::vector<QString> WorkloadDetail::savingsTags() const {
    std::vector<QString> tags;
    // Three states: unset adds no tag, while an explicit false adds the "off" tag.
    if (costEfficientRoutingEnabled)
        tags.push_back(*costEfficientRoutingEnabled ? QStringLiteral("Cost Efficient on")
                                                    : QStringLiteral("Cost Efficient off"));
    if (providerRoutingPreference) {
        // Works on a copy: "PRICE_FIRST" becomes "price first", then "Price first".
        QString tag = QString(*providerRoutingPreference).replace(u'_', u' ').toLower();
        if (!tag.isEmpty())
            tag = tag.left(1).toUpper() + tag.mid(1);
        tags.push_back(tag);
    }
    return tags;
}
