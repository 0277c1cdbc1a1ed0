/*
 * Answers questions about a set of routing choices and derives changed copies of it. Lookups go by
 * each option's isCurrent flag, while currentName() goes by the applied source, so a copy has to
 * keep both in step. The deriving methods leave the original untouched and carry
 * companyWorkloadsRequired over.
 */
#include "cli/StrategySet.h"

std::optional<StrategyChoice> StrategySet::current() const {
    for (const StrategyChoice& option : options)
        if (option.isCurrent)
            return option;
    return std::nullopt;
}

std::vector<StrategyChoice> StrategySet::workloads() const {
    std::vector<StrategyChoice> result;
    for (const StrategyChoice& option : options)
        if (option.kind != QLatin1String("global_settings"))
            result.push_back(option);
    return result;
}

std::optional<StrategyChoice> StrategySet::currentWorkload() const {
    for (const StrategyChoice& option : workloads())
        if (option.isCurrent)
            return option;
    return std::nullopt;
}

QString StrategySet::currentName() const {
    if (applied.source == QLatin1String("global_settings"))
        return QStringLiteral("Global settings");
    if (applied.source == QLatin1String("api_key_workload"))
        return QStringLiteral("Key workload");
    if (applied.source == QLatin1String("account_defaults"))
        return QStringLiteral("Account defaults");
    // Other sources show their own name; "loading" from unconfirmed(), which has none, shows
    // "Workload".
    return applied.name.value_or(QStringLiteral("Workload"));
}

StrategySet StrategySet::unconfirmed() const {
    StrategySet copy{{QStringLiteral("loading"), std::nullopt}, {}, companyWorkloadsRequired};
    for (StrategyChoice option : options) {
        // The fallback id is written out, so an option without a profile id carries its kind there
        // from now on and id() gives the same result as before.
        option.profileID = option.id();
        option.isCurrent = false;
        copy.options.push_back(std::move(option));
    }
    return copy;
}

StrategySet StrategySet::selecting(const QString& id) const {
    StrategySet copy{{applied.source, std::nullopt}, {}, companyWorkloadsRequired};
    bool found = false;
    for (StrategyChoice option : options) {
        const QString optionId = option.id();
        // Ids can repeat, as options without a profile id share their kind. The first match
        // supplies the applied kind and name, while the flag below is set on each match.
        if (!found && optionId == id) {
            copy.applied = {option.kind, option.name};
            found = true;
        }
        option.isCurrent = optionId == id;
        option.profileID = optionId;
        copy.options.push_back(std::move(option));
    }
    return copy;
}
