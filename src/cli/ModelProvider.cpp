/*
 * Finds the provider of each model and arranges models for the pickers. name matches the id
 * against the prefixes in known, and groups gathers models under that provider and orders the
 * groups by rank. sections first splits the list into family leaders and the rest, then groups
 * each part; arranged chooses between that and a single part sorted by name. The order of the
 * given list matters, since the first suitable model of a family leads it.
 */
#include "cli/ModelProvider.h"

#include <QCollator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace ModelProvider {

// The first matching row wins. Prefixes must be lower-case, because name lowers the id before
// comparing.
const std::vector<Known>& known() {
    static const std::vector<Known> table{
        {{"claude"}, "Anthropic"},
        {{"gpt", "o1", "o3", "o4", "chatgpt"}, "OpenAI"},
        {{"gemini", "gemma"}, "Google"},
        {{"grok"}, "xAI"},
        {{"deepseek"}, "DeepSeek"},
        {{"glm"}, "Zhipu AI"},
        {{"qwen"}, "Qwen"},
        {{"muse", "llama"}, "Meta"},
        {{"nemotron"}, "NVIDIA"},
        {{"minimax"}, "MiniMax"},
        {{"kimi"}, "Moonshot AI"},
        {{"mistral", "codestral"}, "Mistral"},
    };
    return table;
}

std::optional<QString> lastIdPart(const QString& id) {
    qsizetype start = 0;
    while (start < id.size() && id[start] == u':')
        ++start;
    if (start == id.size())
        return std::nullopt;
    const qsizetype colon = id.indexOf(u':', start);
    if (colon < 0)
        return id.mid(start);
    // Only the first colon after the leading ones splits: "a:b:c" gives "b:c", and "a:" falls back
    // to "a".
    const QString rest = id.mid(colon + 1);
    return rest.isEmpty() ? id.mid(start, colon - start) : rest;
}

QString name(const ModelChoice& model) {
    // Drops a leading part, so "x:gpt-5" is matched as "gpt-5"; an id of only colons is used as it
    // is.
    const QString id = lastIdPart(model.id).value_or(model.id).toLower();
    for (const Known& row : known())
        for (const QString& prefix : row.prefixes)
            if (id.startsWith(prefix))
                return row.name;
    return other;
}

QString family(const ModelChoice& model) {
    static const QRegularExpression parenthesised(QStringLiteral("\\([^)]*\\)"));
    // Up to two letters and then a digit count as a version, so "4.5", "v3", "4o" and "o3" are
    // dropped while "gpt4" stays.
    static const QRegularExpression versionLike(QStringLiteral("^[a-z]{0,2}\\d[\\d.a-z]*$"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    const QString text = model.name.toLower().replace(parenthesised, QStringLiteral(" "));
    QStringList words;
    QString word;
    for (const QChar c : text) {
        // The dot belongs to a word, so "4.5" is tested whole; a dash ends one, so "GPT-4.1 Mini"
        // gives "gpt mini".
        if (c.isLetterOrNumber() || c == u'.') {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    QStringList kept;
    for (const QString& w : words)
        if (!versionLike.match(w).hasMatch())
            kept.append(w);
    // A name of nothing but versions keeps its full text; otherwise "o3" and "o4" would share one
    // empty family.
    return kept.isEmpty() ? text : kept.join(u' ');
}

// The name tests ignore case, the id test doesn't. "(latest)" must end the name, while "(bedrock)"
// may stand anywhere in it.
bool isAlias(const ModelChoice& model) {
    const QString lowered = model.name.toLower();
    return lowered.endsWith(QLatin1String("(latest)")) ||
           lowered.contains(QLatin1String("(bedrock)")) ||
           model.id.startsWith(QLatin1String("anthropic.")) ||
           lowered.startsWith(QLatin1String("pelm-"));
}

// Providers without a place of their own share 100, and groups then orders them by name; 1000
// keeps the fallback group behind them.
int rank(const QString& provider) {
    if (provider == QLatin1String("Anthropic"))
        return 0;
    if (provider == QLatin1String("OpenAI"))
        return 1;
    if (provider == QLatin1String("Google"))
        return 2;
    if (provider == QLatin1String("xAI"))
        return 3;
    if (provider == other)
        return 1000;
    return 100;
}

std::vector<Group> groups(const std::vector<ModelChoice>& models) {
    std::vector<Group> result;
    for (const ModelChoice& model : models) {
        const QString provider = name(model);
        auto found = std::find_if(result.begin(), result.end(),
                                  [&](const Group& g) { return g.provider == provider; });
        if (found == result.end())
            result.push_back({provider, {model}});
        else
            found->models.push_back(model);
    }
    // Each provider has one group, so rank and then name settle the order fully. Models inside a
    // group stay in the order given.
    std::stable_sort(result.begin(), result.end(), [](const Group& a, const Group& b) {
        const int ra = rank(a.provider);
        const int rb = rank(b.provider);
        return ra != rb ? ra < rb : a.provider < b.provider;
    });
    return result;
}

namespace {

// OpenAI lists many point releases of one family; only generations from 6 up lead a section.
bool isReleaseCandidate(const ModelChoice& model, const QString& provider) {
    if (provider != QLatin1String("OpenAI"))
        return true;
    static const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)?"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // Only the first number in the name counts: "GPT-6.1 Mini" gives 6.1 and qualifies, "GPT-5.2"
    // and a name without a number don't.
    const auto match = number.match(model.name);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const double value = match.captured(0).toDouble(&ok);
    return ok && value >= 6 && value < 20;
}

} // namespace

Sections sections(const std::vector<ModelChoice>& models) {
    QSet<QString> families;
    QSet<QString> latestIds;
    for (const ModelChoice& model : models) {
        const QString provider = name(model);
        // A model that can't lead is skipped before its family is recorded, so a later one of that
        // family still can.
        if (!isReleaseCandidate(model, provider))
            continue;
        // The provider is part of the key, so equal family names of two providers stay separate.
        const QString key = provider + u'/' + family(model);
        if (families.contains(key))
            continue;
        families.insert(key);
        latestIds.insert(model.id);
    }
    std::vector<ModelChoice> latest;
    std::vector<ModelChoice> rest;
    // The split goes by id, so entries that share an id land in the same part.
    for (const ModelChoice& model : models)
        (latestIds.contains(model.id) ? latest : rest).push_back(model);
    return {groups(latest), groups(rest)};
}

Sections arranged(const std::vector<ModelChoice>& models, ModelSort sort) {
    if (sort == ModelSort::Release)
        return sections(models);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers, which puts "Model 9" before "Model 10".
    collator.setNumericMode(true);
    std::vector<Group> sorted = groups(models);
    for (Group& group : sorted)
        std::stable_sort(group.models.begin(), group.models.end(),
                         [&](const ModelChoice& a, const ModelChoice& b) {
                             return collator.compare(a.name, b.name) < 0;
                         });
    return {std::move(sorted), {}};
}

} // namespace ModelProvider
