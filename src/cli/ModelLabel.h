#pragma once

#include "cli/ModelChoice.h"

#include <QString>
#include <optional>
#include <vector>

// The name shown for a model id: the catalog's display name when it knows a real one, otherwise
// the id made readable.
namespace ModelLabel {

inline const QString placeholder = QStringLiteral("Choose model");

// "claude-sonnet-4-5" gives "Claude Sonnet 4.5", "gpt-4.1-mini" gives "GPT-4.1 Mini"; an id with
// characters outside ASCII letters, digits and ".-[]" comes back unchanged.
QString pretty(const std::optional<QString>& id);

QString display(const std::optional<QString>& id,
                const std::optional<std::vector<ModelChoice>>& catalog);

} // namespace ModelLabel
