// companion-dump --cli <path> [--seconds N]
// Starts the model without a window against the given CLI (the stand-in in development) and
// prints each published change as its owner announces it, until the first refresh has ended.
#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"
#include "companion/Workloads.h"
#include "usage/Amount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// A dash tells an unknown amount from a real zero, which prints as 0.00.
QString money(const std::optional<double>& value) {
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("-");
}

// Works for any map with numeric keys; entries 1 and 7 give "1,7", and an empty map gives an empty
// text.
QString keys(const auto& map) {
    QStringList list;
    for (const auto& entry : map)
        list.append(QString::number(entry.first));
    return list.join(',');
}

// What a change of each value shows; empty for the bookkeeping values.
QString describe(const UsageReads& reads, UsageReads::Field field) {
    using F = UsageReads::Field;
    const UsageState& usage = reads.state();
    // Fields that fall to the default give an empty text, which watch() takes as nothing to print.
    // A new field stays silent until it gets a case here.
    switch (field) {
    case F::usage:
        // Usage can be present while its spend is unknown; the line then reads "today $-".
        return usage.usage ? QStringLiteral("today $%1").arg(money(usage.usage->spend()))
                           : QStringLiteral("none");
    case F::rangeUsage:
        return QStringLiteral("windows %1").arg(keys(usage.rangeUsage));
    case F::harnessTotals:
        return QStringLiteral("windows %1").arg(keys(usage.harnessTotals));
    case F::harnessUsage:
        return QStringLiteral("%1 harnesses").arg(usage.harnessUsage.size());
    default:
        return {};
    }
}

QString describe(const Account& account, Account::Field field) {
    if (field != Account::Field::status)
        return {};
    // Must come before the dereference below: the status is empty until one has been read or
    // restored.
    if (!account.status())
        return QStringLiteral("none");
    return QStringLiteral("%1 (%2)").arg(
        account.label(), account.status()->authenticated ? "signed in" : "signed out");
}

QString describe(const HarnessActions& actions, HarnessActions::Field field) {
    if (field != HarnessActions::Field::harnesses)
        return {};
    int connected = 0;
    // Sums the flags, so each connected harness adds one.
    for (const Harness& h : actions.harnesses())
        connected += h.connected;
    return QStringLiteral("%1 listed, %2 connected").arg(actions.harnesses().size()).arg(connected);
}

QString describe(const Workloads& workloads, Workloads::Field field) {
    if (field == Workloads::Field::strategySets)
        return QStringLiteral("%1 harnesses").arg(workloads.strategySets().size());
    if (field == Workloads::Field::workloadDetails)
        return QStringLiteral("%1 workloads").arg(workloads.workloadDetails().size());
    return {};
}

// Only the range's id is shown; a change of another field prints nothing.
QString describe(const HistorySelection& selection, HistorySelection::Field field) {
    return field == HistorySelection::Field::historyRange ? selection.historyRange().id()
                                                          : QString();
}

QString describe(const RefreshLoop& loop, RefreshLoop::Field field) {
    if (field != RefreshLoop::Field::refreshing)
        return {};
    // Both states give a text, so the start and the end of a refresh each get a line.
    return loop.refreshing() ? QStringLiteral("yes") : QStringLiteral("no");
}

QString describe(const PanelState& panel, PanelState::Field field) {
    // A change to an empty message prints nothing.
    return field == PanelState::Field::message ? panel.messageText() : QString();
}

QString describe(const CLIGateway& gateway, CLIGateway::Field field) {
    if (field != CLIGateway::Field::cliProblem)
        return {};
    const auto& problem = gateway.cliProblem();
    // Anything other than no problem or a missing CLI is shown as outdated, so a further kind of
    // problem needs its own branch.
    return !problem                          ? QStringLiteral("none")
           : *problem == CLIProblem::missing ? QStringLiteral("missing")
                                             : QStringLiteral("outdated");
}

using Print = std::function<void(const char* name, const QString& text, const char* note)>;

// Prints each described change of one model, named by its field.
template <typename Model> void watch(const Model& model, const Print& print) {
    // describe() is picked by overload from the model and its Field type, so a newly watched model
    // needs its own overload, and its Field must be known to Qt's meta-object system. The lambda
    // holds the model by reference, which is sound because the connection ends with the model;
    // `print` is copied.
    QObject::connect(&model, &Model::changed, [&model, print](typename Model::Field field) {
        const QString text = describe(model, field);
        if (!text.isEmpty())
            print(QMetaEnum::fromType<typename Model::Field>().valueToKey(int(field)), text, "");
    });
}

} // namespace

// Prints what the model holds at the start, then each change while the event loop runs. Exits with
// 64 without a CLI path, 0 when usage is held at the end and 1 when it is not.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int seconds = 60;
    // indexOf gives -1 when the option is absent, and index 0 is the program's own name. An option
    // without a following value keeps the 60 seconds.
    if (int at = arguments.indexOf(QStringLiteral("--seconds"));
        at > 0 && at + 1 < arguments.size())
        seconds = arguments[at + 1].toInt();
    LaunchOptions options = LaunchOptions::parse(arguments);
    if (!options.cli) {
        std::fprintf(stderr, "usage: companion-dump --cli <path> [--seconds N]\n");
        return 64;
    }

    CompanionServices services;
    services.watchSleep = false;
    QElapsedTimer clock;
    clock.start();
    // Holds the clock by reference. The clock is declared before the model, so it outlives the
    // connections that use this function.
    const Print print = [&clock](const char* name, const QString& text, const char* note) {
        std::printf("%6lld ms  %-16s %s%s\n", static_cast<long long>(clock.elapsed()), name,
                    qPrintable(text), note);
        // Output to a pipe is buffered in blocks; the flush lets a reader see each line when it
        // happens.
        std::fflush(stdout);
    };
    Companion model(options, services);
    // Read before the signal is connected, so that a refresh already begun during construction
    // still counts as started.
    bool started = model.refreshLoop().refreshing();
    // What the day's cache put back before the first CLI answer.
    const char* cached = " (from the day's cache)";
    const QMetaEnum fields = QMetaEnum::fromType<UsageReads::Field>();
    // These go straight to print, not through watch(), and come before the connections, so the
    // restored values head the output.
    print("status", describe(model.account(), Account::Field::status), cached);
    print("harnesses", describe(model.harnessActions(), HarnessActions::Field::harnesses), cached);
    for (UsageReads::Field field : {UsageReads::Field::usage, UsageReads::Field::rangeUsage})
        print(fields.valueToKey(int(field)), describe(model.usage(), field), cached);

    watch(model.usage(), print);
    watch(model.account(), print);
    watch(model.harnessActions(), print);
    watch(model.workloads(), print);
    watch(model.selection(), print);
    watch(model.panel(), print);
    watch(model.gateway(), print);
    watch(model.refreshLoop(), print);
    // Connected after the watch on the same signal. Qt calls receivers in connection order, so the
    // final "no" is printed before the quit is scheduled.
    QObject::connect(&model.refreshLoop(), &RefreshLoop::changed, [&](RefreshLoop::Field field) {
        // An end counts only once a refresh has started. The loop then runs 200 ms more, in which
        // late changes are still printed.
        if (field != RefreshLoop::Field::refreshing)
            return;
        if (model.refreshLoop().refreshing())
            started = true;
        else if (started)
            QTimer::singleShot(200, &app, [&] { app.quit(); });
    });
    // The upper limit: the run also ends when no refresh ever finishes.
    QTimer::singleShot(seconds * 1000, &app, [&] { app.quit(); });
    app.exec();
    model.shutdown();
    // Depends only on whether usage is held, not on how the loop ended, so a run that reached its
    // time limit can still return 0.
    return model.usage().state().usage ? 0 : 1;
}
