/*
 * Decodes a harness row, picks its display name, makes changed copies and finds the rows that
 * share a key. Nothing here alters an existing row.
 */
#include "cli/Harness.h"

Harness Harness::decode(const Wire::Fields& f) {
    // The order must follow the member declarations; swapping two neighbours of the same type
    // would still compile.
    return {f.required<QString>("harness"), f.required<QString>("name"),
            f.required<bool>("installed"),  f.required<bool>("connected"),
            f.optional<QString>("model"),   f.optional<QString>("endpoint"),
            f.optional<QString>("apiKey"),  f.optional<bool>("modelManagedByApp"),
            f.optional<QString>("error")};
}

QString Harness::rowName() const {
    if (harness == QLatin1String("codex"))
        return QStringLiteral("ChatGPT");
    if (harness == QLatin1String("claude-code"))
        return QStringLiteral("Claude");
    return name;
}

// Since an absent model means "keep", this cannot clear a model that is already set.
Harness Harness::with(const std::optional<QString>& newModel,
                      std::optional<bool> newConnected) const {
    Harness copy = *this;
    if (newModel)
        copy.model = newModel;
    if (newConnected)
        copy.connected = *newConnected;
    return copy;
}

std::vector<Harness> Harness::sharingKey(const Harness& row, const std::vector<Harness>& all) {
    // Without this check, two rows that both lack a key or endpoint would compare equal and count
    // as sharing.
    if (!row.connected || !row.apiKey || !row.endpoint)
        return {row};
    std::vector<Harness> sharing;
    // The row itself is included through its own entry in the list, and the result keeps the
    // list's order.
    for (const Harness& other : all)
        if (other.connected && other.apiKey == row.apiKey && other.endpoint == row.endpoint)
            sharing.push_back(other);
    if (sharing.empty())
        return {row};
    return sharing;
}
