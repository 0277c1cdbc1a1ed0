/*
 * Builds a routing choice from a decoded reply, where only a bad kind or name fails the decoding,
 * and derives its description from the kind.
 */
#include "cli/StrategyChoice.h"

StrategyChoice StrategyChoice::decode(const Wire::Fields& f) {
    StrategyChoice choice;
    choice.kind = f.required<QString>("kind");
    choice.name = f.required<QString>("name");
    if (const Json* model = f.raw("model"); model && model->isString())
        choice.model = model->toQString();
    if (const Json* current = f.raw("current"); current && current->isBool())
        choice.isCurrent = current->toBool();
    // An empty id counts as absent, so that id() falls back to the kind instead of returning an
    // empty string.
    if (const Json* id = f.raw("id"); id && id->isString() && !id->toString().empty())
        choice.profileID = id->toQString();
    return choice;
}

QString StrategyChoice::detail() const {
    if (kind == QLatin1String("global_settings"))
        return QStringLiteral("Coding default");
    if (isCompany())
        return QStringLiteral("Company workload");
    return QStringLiteral("Workload");
}
