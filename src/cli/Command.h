#pragma once

#include <QString>
#include <QStringList>
#include <map>

struct WorkloadDraft;

// The argument vector of every operation asked of the maker's CLI: the command's own words,
// without the common prefix. Values that come from the service never become options: an option
// value that begins with "-" is joined to its option ("--harness=-x"), and positional values of
// that kind follow a "--" (with the command's flags moved before it). Ordinary values give
// exactly the plain vectors.
//
// The range-based reads take the range's CLI arguments (a history range's usage or spend
// arguments, worked out by the caller for the moment of the call).
namespace Command {

// "--no-input" (left out when interactive), "--quiet", "--output", "json", "corvane", then the
// command.
QStringList arguments(const QStringList& command, bool interactive = false);

inline const QStringList accountStatus{QStringLiteral("account"), QStringLiteral("status")};
inline const QStringList aiSpend{QStringLiteral("account"), QStringLiteral("ai-spend"),
                                 QStringLiteral("--max-age"), QStringLiteral("600")};
QStringList aiSpendRange(const QStringList& spendArguments);
// The per-model read of AI spend.
QStringList aiSpendModel(const QStringList& spendArguments, const QString& model);
QStringList aiSpendTagKeys(const QStringList& spendArguments);
QStringList aiSpendTag(const QString& tagKey, const QStringList& spendArguments);
QStringList usage(const QStringList& usageArguments, const QString& harness = {});
QStringList usageDays(int days);
QStringList harnessTotals(const QStringList& usageArguments);
QStringList keyTotals(const QStringList& usageArguments);

inline const QStringList login{QStringLiteral("account"), QStringLiteral("login"),
                               QStringLiteral("--timeout"), QStringLiteral("180")};
inline const QStringList connectorLogin{QStringLiteral("login"), QStringLiteral("--connectors"),
                                        QStringLiteral("--timeout"), QStringLiteral("180")};
// A sign-in that opens no browser.
QStringList managed(const QStringList& command);
inline const QStringList logout{QStringLiteral("account"), QStringLiteral("logout")};

inline const QStringList connectorCapabilities{QStringLiteral("connectors"),
                                               QStringLiteral("capabilities")};
inline const QStringList connectorStatus{QStringLiteral("connectors"), QStringLiteral("status")};
QStringList enableConnector(const QString& harness);
inline const QStringList connectorCatalog{QStringLiteral("connectors"), QStringLiteral("list")};
QStringList connectService(const QString& connector);
QStringList disconnectService(const QString& connector);

inline const QStringList configureList{QStringLiteral("configure"), QStringLiteral("list")};
QStringList models(const QString& harness);
QStringList setModel(const QString& harness, const QString& model);
QStringList connect(const QString& harness);
QStringList connect(const QStringList& harnesses, bool reuseExistingKey);
QStringList disconnect(const QString& harness);
QStringList disconnect(const QStringList& harnesses);
QStringList updateHarness(const QString& harness);

inline const QStringList enableAgent{QStringLiteral("agent"), QStringLiteral("enable")};
inline const QStringList agentStatus{QStringLiteral("agent"), QStringLiteral("status")};
inline const QStringList backgroundSync{QStringLiteral("sync"), QStringLiteral("--detached")};
// Run with backgroundSync.
inline const std::map<QString, QString> scheduledRefreshEnvironment{
    {QStringLiteral("PELM_CORVANE_SCHEDULED_RUN"), QStringLiteral("1")}};

QStringList workloads(const QString& harness);
QStringList workload(const QString& id, bool company);
inline const QStringList workloadBenchmarks{QStringLiteral("workloads"),
                                            QStringLiteral("benchmarks")};
QStringList vivizavovoModels(const QString& capable = {});
QStringList createWorkload(const WorkloadDraft& draft);
QStringList editWorkload(const QString& id, const WorkloadDraft& draft);

inline const QStringList listKeys{QStringLiteral("keys"), QStringLiteral("list"),
                                  QStringLiteral("--limit"), QStringLiteral("100")};
QStringList createKey(const QString& name);
QStringList lockKey(const QString& id);

QStringList snapshot(const QList<int>& usageDays, const QList<int>& totalsDays,
                     const QList<int>& harnessDays, bool workloads);

// The help text of a command group ("configure", "account", "keys").
QStringList help(const QString& group);

} // namespace Command
