#pragma once

#include "cli/AccountStatus.h"
#include "cli/Harness.h"
#include "cli/ModelChoice.h"
#include "cli/StrategySet.h"
#include "cli/WorkloadDetail.h"
#include "platform/Clock.h"
#include "usage/AISpend.h"
#include "usage/Usage.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <map>
#include <vector>

// The sample account of the onboarding's menu preview, as documents in the CLI's own formats
// decoded by the same decoders as real replies. Usage history and AI spend are made for the
// days around today so that the charts always end today.
namespace PreviewFixture {

struct Snapshot {
    AccountStatus status;
    Usage usage;
    std::vector<Harness> harnesses;
    std::map<QString, Usage> harnessUsage;
    std::map<QString, StrategySet> strategySets;
    // The settings of every workload the sample lists, so that an opened one shows them.
    std::map<QString, WorkloadDetail> workloadDetails;
    std::map<QString, std::vector<ModelChoice>> modelChoices;
    AISpend aiSpend;
    std::map<std::int64_t, Usage> rangeUsage;
};

// Decodes every document; throws the first decoder error.
Snapshot load(const QDateTime& now = Clock::system().now());

// Usage of `days` days ending on `last`, dates in the local time zone.
QByteArray rangeUsage(int days, QDate last);

// The routing choices with the option of that name applied.
QByteArray strategySet(const QString& current);

// The AI spend of the seven days ending on the day of `now`.
QByteArray aiSpend(const QDateTime& now);

} // namespace PreviewFixture
