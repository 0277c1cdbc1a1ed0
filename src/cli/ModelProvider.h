#pragma once

#include "cli/ModelChoice.h"
#include "cli/ModelSort.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Who makes a model, read from known prefixes of its id, and the grouping and ordering of the
// model pickers built on it.
namespace ModelProvider {

struct Known {
    QStringList prefixes;
    QString name;
};
const std::vector<Known>& known();

inline const QString other = QStringLiteral("Other");

struct Group {
    QString provider;
    std::vector<ModelChoice> models;
    bool operator==(const Group&) const = default;
};

// `latest` holds the first-listed model of each family (by release) or everything (by name).
struct Sections {
    std::vector<Group> latest;
    std::vector<Group> rest;
    bool operator==(const Sections&) const = default;
};

QString name(const ModelChoice& model);
// The display name without version-like words: "Claude Sonnet 4.5" gives "claude sonnet".
QString family(const ModelChoice& model);
bool isAlias(const ModelChoice& model);
// Anthropic, OpenAI, Google, xAI, then the rest by name, "Other" last.
int rank(const QString& provider);

std::vector<Group> groups(const std::vector<ModelChoice>& models);
Sections sections(const std::vector<ModelChoice>& models);
Sections arranged(const std::vector<ModelChoice>& models, ModelSort sort);

// What follows the first ":" of an id (leading colons skipped), the part before it when nothing
// follows, or the whole id without a colon; none when only colons are left.
std::optional<QString> lastIdPart(const QString& id);

} // namespace ModelProvider
