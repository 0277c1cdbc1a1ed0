/*
 * Builds the word lists for CLI operations and runs nothing itself; its only shared state is the
 * header's constant lists, which it reads. Most builders return a command's own words, and
 * arguments() then puts the common prefix in front. Single text values that may start with a dash
 * go through option() or withPositionals(), or straight into a "--name=value" word, while
 * ready-made argument lists are inserted as they stand. managed() works on a finished command, so
 * it has to respect a "--" that withPositionals() may have placed.
 */
#include "cli/Command.h"

#include "cli/WorkloadDraft.h"

namespace {

// Only the first character counts: "-", "--" and "-x" match, while "a-b" and an empty string do
// not.
bool looksLikeOption(const QString& value) {
    return value.startsWith(QLatin1Char('-'));
}

// The option and its value as two words, or as one when the value could pass for an option.
QStringList option(const QString& name, const QString& value) {
    // Two words would let a parser take the value for the next option, so "--model" with "-x"
    // becomes the single word "--model=-x". An empty value stays a separate, empty word.
    if (looksLikeOption(value))
        return {name + QLatin1Char('=') + value};
    return {name, value};
}

// The command's words, its flags, then its positional values; a positional value that could
// pass for an option puts the flags first and the values after "--".
QStringList withPositionals(const QStringList& words, const QStringList& values,
                            const QStringList& flags = {}) {
    // One dash-leading value guards the whole list, because "--" ends option parsing for
    // everything after it: values "a" and "-b" with flag "--f" give "--f", "--", "a", "-b" after
    // the command words.
    bool guarded = false;
    for (const QString& value : values)
        guarded = guarded || looksLikeOption(value);
    if (!guarded)
        return words + values + flags;
    return words + flags + QStringList{QStringLiteral("--")} + values;
}

// Repeats the name for each number: 7 and 30 under "--usage-days" give "--usage-days", "7",
// "--usage-days", "30". Order and duplicates are kept, and an empty list adds nothing.
QStringList days(const QString& name, const QList<int>& values) {
    QStringList words;
    for (int value : values)
        words << name << QString::number(value);
    return words;
}

} // namespace

// The switches stand before "corvane" and the command after it, so a "--" inside the command
// cannot turn them into values.
QStringList Command::arguments(const QStringList& command, bool interactive) {
    QStringList words;
    if (!interactive)
        words << QStringLiteral("--no-input");
    words << QStringLiteral("--quiet") << QStringLiteral("--output") << QStringLiteral("json")
          << QStringLiteral("corvane");
    return words + command;
}

// The four spend reads start from the shared aiSpend list, so a change to its "--max-age" value
// reaches them all.
QStringList Command::aiSpendRange(const QStringList& spendArguments) {
    return aiSpend + spendArguments;
}

// An empty model is still sent, as "--model" and an empty word, whereas usage() drops an empty
// harness.
QStringList Command::aiSpendModel(const QStringList& spendArguments, const QString& model) {
    return aiSpend + spendArguments + option(QStringLiteral("--model"), model);
}

QStringList Command::aiSpendTagKeys(const QStringList& spendArguments) {
    return aiSpend + QStringList{QStringLiteral("--tag-keys")} + spendArguments;
}

QStringList Command::aiSpendTag(const QString& tagKey, const QStringList& spendArguments) {
    return aiSpend + option(QStringLiteral("--tag"), tagKey) + spendArguments;
}

QStringList Command::usage(const QStringList& usageArguments, const QString& harness) {
    QStringList words =
        QStringList{QStringLiteral("account"), QStringLiteral("usage")} + usageArguments;
    // Empty is the default and means no filter, so the option is left out instead of being sent
    // with an empty value.
    if (!harness.isEmpty())
        words += option(QStringLiteral("--harness"), harness);
    return words;
}

QStringList Command::usageDays(int days) {
    return {QStringLiteral("account"), QStringLiteral("usage"), QStringLiteral("--days"),
            QString::number(days)};
}

// The words of usage() without a harness, then the grouping switch; keyTotals() differs only in
// the last word.
QStringList Command::harnessTotals(const QStringList& usageArguments) {
    return QStringList{QStringLiteral("account"), QStringLiteral("usage")} + usageArguments +
           QStringList{QStringLiteral("--by"), QStringLiteral("harness")};
}

QStringList Command::keyTotals(const QStringList& usageArguments) {
    return QStringList{QStringLiteral("account"), QStringLiteral("usage")} + usageArguments +
           QStringList{QStringLiteral("--by"), QStringLiteral("key")};
}

// Changes a copy, so constant lists such as login and connectorLogin can be passed in and stay as
// they are.
QStringList Command::managed(const QStringList& command) {
    QStringList words = command;
    // A flag after "--" would be read as a value.
    const qsizetype separator = words.indexOf(QStringLiteral("--"));
    // The flag takes the position of the first "--" and pushes it back by one: "c", "--", "-x"
    // becomes "c", "--no-browser", "--", "-x". Without a separator indexOf gives -1 and the flag
    // goes last.
    if (separator >= 0)
        words.insert(separator, QStringLiteral("--no-browser"));
    else
        words << QStringLiteral("--no-browser");
    return words;
}

QStringList Command::enableConnector(const QString& harness) {
    return QStringList{QStringLiteral("connectors"), QStringLiteral("enable")} +
           option(QStringLiteral("--harness"), harness);
}

// The result already carries "--no-browser", so passing it through managed() would add the flag
// twice.
QStringList Command::connectService(const QString& connector) {
    return withPositionals({QStringLiteral("connectors"), QStringLiteral("connect")}, {connector},
                           {QStringLiteral("--no-browser")});
}

QStringList Command::disconnectService(const QString& connector) {
    return withPositionals({QStringLiteral("connectors"), QStringLiteral("disconnect")},
                           {connector});
}

QStringList Command::models(const QString& harness) {
    return withPositionals({QStringLiteral("configure"), QStringLiteral("models")}, {harness});
}

// The two values are guarded separately: harness "-h" with model "-m" gives "--model=-m", "--",
// "-h" after the command words.
QStringList Command::setModel(const QString& harness, const QString& model) {
    return withPositionals({QStringLiteral("configure"), QStringLiteral("model")}, {harness},
                           option(QStringLiteral("--model"), model));
}

// The single form asks for the existing key to be reused; the list form leaves that choice to its
// argument.
QStringList Command::connect(const QString& harness) {
    return connect(QStringList{harness}, true);
}

QStringList Command::connect(const QStringList& harnesses, bool reuseExistingKey) {
    QStringList flags;
    if (reuseExistingKey)
        flags << QStringLiteral("--reuse-existing-key");
    return withPositionals({QStringLiteral("configure"), QStringLiteral("connect")}, harnesses,
                           flags);
}

QStringList Command::disconnect(const QString& harness) {
    return disconnect(QStringList{harness});
}

QStringList Command::disconnect(const QStringList& harnesses) {
    return withPositionals({QStringLiteral("configure"), QStringLiteral("disconnect")}, harnesses);
}

QStringList Command::updateHarness(const QString& harness) {
    return withPositionals({QStringLiteral("update-harness")}, {harness});
}

QStringList Command::workloads(const QString& harness) {
    return QStringList{QStringLiteral("keys"), QStringLiteral("workloads")} +
           option(QStringLiteral("--harness"), harness);
}

QStringList Command::workload(const QString& id, bool company) {
    QStringList flags;
    if (company)
        flags << QStringLiteral("--company");
    return withPositionals({QStringLiteral("workloads"), QStringLiteral("show")}, {id}, flags);
}

QStringList Command::vivizavovoModels(const QString& capable) {
    QStringList words{QStringLiteral("workloads"), QStringLiteral("vivizavovo-models")};
    // Joined with "=" whatever the value looks like, so no check for a leading dash is needed.
    if (!capable.isEmpty())
        words << QStringLiteral("--capable=") + capable;
    return words;
}

// The slug is part of its option word, so an empty or dash-leading slug cannot be read as a word
// of its own.
QStringList Command::createWorkload(const WorkloadDraft& draft) {
    return QStringList{QStringLiteral("workloads"), QStringLiteral("create"),
                       QStringLiteral("--slug=") + draft.slug} +
           draft.strategyArguments();
}

// The draft's arguments are passed as flags, which lets them move ahead of "--" when the id starts
// with a dash; after it they would be read as further ids.
QStringList Command::editWorkload(const QString& id, const WorkloadDraft& draft) {
    return withPositionals({QStringLiteral("workloads"), QStringLiteral("edit")}, {id},
                           draft.strategyArguments());
}

QStringList Command::createKey(const QString& name) {
    return QStringList{QStringLiteral("keys"), QStringLiteral("create")} +
           option(QStringLiteral("--name"), name) + QStringList{QStringLiteral("--show-key")};
}

QStringList Command::lockKey(const QString& id) {
    return withPositionals({QStringLiteral("keys"), QStringLiteral("lock")}, {id});
}

// Usage days 7, two empty lists and workloads set give "app", "snapshot", "--usage-days", "7",
// "--workloads", "--workload-details".
QStringList Command::snapshot(const QList<int>& usageDays, const QList<int>& totalsDays,
                              const QList<int>& harnessDays, bool workloads) {
    QStringList words{QStringLiteral("app"), QStringLiteral("snapshot")};
    words += days(QStringLiteral("--usage-days"), usageDays);
    words += days(QStringLiteral("--totals-days"), totalsDays);
    words += days(QStringLiteral("--harness-days"), harnessDays);
    if (workloads)
        words << QStringLiteral("--workloads") << QStringLiteral("--workload-details");
    return words;
}

QStringList Command::help(const QString& group) {
    return {group, QStringLiteral("--help")};
}
