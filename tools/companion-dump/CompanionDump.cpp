// companion-dump --cli <path> [--seconds N]
// Starts the model without a window against the given CLI (the stand-in in development) and
// prints each published change as it is announced, until the first refresh has ended.
#include "companion/Companion.h"
#include "usage/Amount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QTimer>
#include <cstdio>

namespace {

QString money(const std::optional<double>& value) {
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("-");
}

QString keys(const auto& map) {
    QStringList list;
    for (const auto& entry : map)
        list.append(QString::number(entry.first));
    return list.join(',');
}

QString describe(const Companion& model, Companion::Field field) {
    using F = Companion::Field;
    switch (field) {
    case F::status:
        if (!model.status())
            return QStringLiteral("none");
        return QStringLiteral("%1 (%2)").arg(
            model.accountLabel(), model.status()->authenticated ? "signed in" : "signed out");
    case F::harnesses: {
        int connected = 0;
        for (const Harness& h : model.harnesses())
            connected += h.connected;
        return QStringLiteral("%1 listed, %2 connected")
            .arg(model.harnesses().size())
            .arg(connected);
    }
    case F::usage:
        return model.usage() ? QStringLiteral("today $%1").arg(money(model.usage()->spend()))
                             : QStringLiteral("none");
    case F::rangeUsage:
        return QStringLiteral("windows %1").arg(keys(model.rangeUsage()));
    case F::harnessTotals:
        return QStringLiteral("windows %1").arg(keys(model.harnessTotals()));
    case F::harnessUsage:
        return QStringLiteral("%1 harnesses").arg(model.harnessUsage().size());
    case F::strategySets:
        return QStringLiteral("%1 harnesses").arg(model.strategySets().size());
    case F::workloadDetails:
        return QStringLiteral("%1 workloads").arg(model.workloadDetails().size());
    case F::historyRange:
        return model.historyRange().id();
    case F::refreshing:
        return model.refreshing() ? QStringLiteral("yes") : QStringLiteral("no");
    case F::message:
        return model.messageText();
    default:
        return {};
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int seconds = 60;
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
    Companion model(options, services);
    const QMetaEnum fields = QMetaEnum::fromType<Companion::Field>();
    bool started = model.refreshing();
    // What the day's cache put back before the first CLI answer.
    for (Companion::Field field : {Companion::Field::status, Companion::Field::harnesses,
                                   Companion::Field::usage, Companion::Field::rangeUsage}) {
        QString text = describe(model, field);
        std::printf("%6lld ms  %-16s %s (from the day's cache)\n",
                    static_cast<long long>(clock.elapsed()), fields.valueToKey(int(field)),
                    qPrintable(text));
    }
    auto print = [&](const char* name, const QString& text) {
        std::printf("%6lld ms  %-16s %s\n", static_cast<long long>(clock.elapsed()), name,
                    qPrintable(text));
        std::fflush(stdout);
    };
    QObject::connect(&model.gateway(), &CLIGateway::changed, [&](CLIGateway::Field field) {
        if (field != CLIGateway::Field::cliProblem)
            return;
        const auto& problem = model.gateway().cliProblem();
        print("cliProblem", !problem                          ? QStringLiteral("none")
                            : *problem == CLIProblem::missing ? QStringLiteral("missing")
                                                              : QStringLiteral("outdated"));
    });
    QObject::connect(&model, &Companion::changed, [&](Companion::Field field) {
        QString text = describe(model, field);
        if (text.isEmpty())
            return; // bookkeeping values
        print(fields.valueToKey(int(field)), text);
        if (field == Companion::Field::refreshing) {
            if (model.refreshing())
                started = true;
            else if (started)
                QTimer::singleShot(200, &app, [&] { app.quit(); });
        }
    });
    QTimer::singleShot(seconds * 1000, &app, [&] { app.quit(); });
    app.exec();
    model.shutdown();
    return model.usage() ? 0 : 1;
}
