/*
 * Answers the account commands from a JSON state kept in the run's store, with the scenario
 * choosing special behaviour. account() takes the first word and hands the rest to a handler,
 * which parses its options before it touches the state. Spending queries need a signed-in state;
 * login and logout are what switch it. Replies go to standard output and the progress of a login
 * to standard error, while bad input and failed sign-ins leave as exceptions.
 */
#include "Args.h"
#include "Commands.h"
#include "DemoAccount.h"
#include "LoginCallback.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Commands {
namespace {

// An invalid date as the result means just that the option was not given; a value that is no real
// day, such as 30 February, throws instead. Callers can therefore test isValid() for presence.
QDate dateOption(const Args& args, const char* name) {
    auto value = args.value(name);
    if (!value)
        return QDate();
    QDate date = QDate::fromString(QString::fromStdString(*value), Qt::ISODate);
    if (!date.isValid())
        throw usageError("'" + *value + "' is not a date of the form YYYY-MM-DD for " + name + ".");
    return date;
}

int usage(Run& run, const std::vector<std::string>& words) {
    // The first list names options that take a value, the second plain flags.
    Args args(words, {"--days", "--end", "--start", "--harness", "--by"}, {});
    const Json state = run.store.read();
    requireSignedIn(run, state);
    checkLapse(run);
    const std::string by = args.value("--by").value_or("");
    if (!by.empty() && by != "harness" && by != "key" && by != "model")
        throw usageError("--by takes harness, key or model, not '" + by + "'.");
    int days = args.integer("--days").value_or(1);
    // A start date overrides --days. Both ends count, so the same day as start and end gives 1,
    // and a start without an end runs up to today.
    if (auto start = dateOption(args, "--start"); start.isValid()) {
        QDate end = dateOption(args, "--end");
        if (!end.isValid())
            end = DemoAccount::today();
        days = static_cast<int>(start.daysTo(end)) + 1;
    }
    // Checked after both ways of setting it, so an end before the start, which gives 0 or less, is
    // refused here too.
    if (days < 1 || days > 400)
        throw usageError("--days must be between 1 and 400.");
    // An empty name skips the lookup and is treated like an absent option.
    const std::string harness = args.value("--harness").value_or("");
    if (!harness.empty() && !findHarness(state, harness))
        throw usageError("Unknown harness '" + harness + "'.");
    // Grouping by model is passed on as no grouping, so --by model and no --by get the same reply.
    print(usageReply(state, days, args.value("--end").value_or(""), harness,
                     by == "model" ? "" : by));
    return 0;
}

int aiSpend(Run& run, const std::vector<std::string>& words) {
    Args args(words, {"--max-age", "--start", "--end", "--tag", "--model"}, {"--tag-keys"});
    const Json state = run.store.read();
    requireSignedIn(run, state);
    // An unavailable feature is a normal reply with status 0, given before the dates are even
    // read.
    if (run.scenario.flag("ai_spend_unavailable")) {
        print(Json::object({{"available", false}, {"reason", "feature_disabled"}}));
        return 0;
    }
    DemoAccount::SpendQuery query;
    query.start = dateOption(args, "--start");
    query.end = dateOption(args, "--end");
    // The length is tested only when both ends are given.
    if (query.start.isValid() && query.end.isValid() && query.start.daysTo(query.end) > 400)
        throw usageError("The range may cover at most 400 days.");
    // The first match decides: --tag-keys goes before --tag, and either one leaves --model without
    // effect.
    if (args.flag("--tag-keys")) {
        print(DemoAccount::aiSpendTagKeys(state, query));
        return 0;
    }
    if (auto tag = args.value("--tag")) {
        print(DemoAccount::aiSpendTag(state, *tag, query));
        return 0;
    }
    if (auto model = args.value("--model"))
        query.model = *model;
    print(DemoAccount::aiSpend(state, query));
    return 0;
}

int logout(Run& run, const std::vector<std::string>& words) {
    Args args(words, {}, {});
    // Does not ask for a signed-in state, so a second logout gives the same reply. login() later
    // looks for the "signed_out" mark set here.
    run.store.update([](Json& state) {
        state["account"]["authenticated"] = false;
        state["connectors_authorization"] = "signed_out";
    });
    print(Json::object({{"authenticated", false}}));
    return 0;
}

std::string nonce() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (int i = 0; i < 24; ++i)
        text += alphabet[QRandomGenerator::system()->bounded(36)];
    return text;
}

bool exists(const std::string& path) {
    struct stat info {};
    // Every failure of stat counts as absent, also a folder that may not be read.
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

int account(Run& run, const std::vector<std::string>& words) {
    const auto [name, rest] = subcommand(words);
    if (name == "status") {
        Args args(rest, {}, {});
        print(accountStatus(run.store.read()));
        return 0;
    }
    if (name == "usage")
        return usage(run, rest);
    if (name == "ai-spend")
        return aiSpend(run, rest);
    // With false, only the --connectors flag asks for connectors; the parameter lets another
    // caller demand them without it.
    if (name == "login")
        return login(run, rest, false);
    if (name == "logout")
        return logout(run, rest);
    throw noSuchCommand(name);
}

// Prints the authorize link on standard error (the app watches that stream while the sign-in
// runs; standard output stays free for the error envelope of a failed sign-in), then waits until
// the sign-in is approved: at once-ish in demo mode, or when a test creates "login-approval" in the
// state folder.
int login(Run& run, const std::vector<std::string>& words, bool connectors) {
    Args args(words, {"--timeout"}, {"--no-browser", "--connectors"});
    connectors = connectors || args.flag("--connectors");
    const int timeout = args.integer("--timeout").value_or(180);
    // Relies on the state holding an "account" entry.
    std::string origin = text(*run.store.read().find("account"), "origin");
    // An empty variable counts as unset. All trailing slashes go, because the path appended below
    // begins with one. The resulting origin is also what a successful sign-in stores.
    if (const char* ui = std::getenv("PELM_CORVANE_UI_URL"); ui && *ui) {
        origin = ui;
        while (!origin.empty() && origin.back() == '/')
            origin.pop_back();
    }
    const std::string mode = run.scenario.text("login").value_or("auto");
    // "callback": signed in when the browser's last redirect reaches the login's loopback address.
    const auto callback = mode == "callback" ? LoginCallback::open() : nullptr;
    const std::string code = nonce();
    std::string link =
        origin + "/api/auth/cli/authorize?code=" + code + (connectors ? "&scope=connectors" : "");
    // The address is percent-encoded so that its own colons and slashes cannot disturb the query.
    if (callback)
        link += "&redirect_uri=" +
                QUrl::toPercentEncoding(QString::fromStdString(callback->address())).toStdString();
    const std::string lines = "Open this link to sign in to Corvane:\n  " + link + "\n";
    std::fputs(lines.c_str(), stderr);
    // The link has to reach the watching app before the wait begins.
    std::fflush(stderr);

    const std::string approval = run.store.path("login-approval");
    // Fails only after the link has been printed, and leaves the state unchanged.
    if (mode == "deny")
        throw Failure(ExitStatus::failed, "Sign-in was denied in the browser.");
    const double delay = run.scenario.number("login_delay_seconds", 0.5);
    // Both timers start here, after the link is out. Widening before the multiplication keeps a
    // large timeout from overflowing an int.
    QDeadlineTimer deadline(static_cast<qint64>(timeout) * 1000);
    QDeadlineTimer automatic(static_cast<qint64>(delay * 1000));
    // Blocks until the redirect brings back this login's code or the deadline passes. On success
    // the loop below ends in its first pass.
    if (callback && !LoginCallback::wait(*callback, code, deadline))
        throw Failure(ExitStatus::failed,
                      "Sign-in timed out. Run `pelm corvane login` to try again.");
    for (;;) {
        // The file is removed once seen; left in place, it would approve the next login as well.
        if (exists(approval)) {
            ::unlink(approval.c_str());
            break;
        }
        // Tested before the deadline, so an approval wins when both are due in the same pass. In a
        // mode other than "auto" or "callback" only the approval file can end the wait with
        // success.
        if (callback || (mode == "auto" && automatic.hasExpired()))
            break;
        if (deadline.hasExpired())
            throw Failure(ExitStatus::failed,
                          "Sign-in timed out. Run `pelm corvane login` to try again.");
        QThread::msleep(50);
    }
    // Reached only after approval; each failure above throws first, so a refused or late sign-in
    // changes nothing.
    run.store.update([&](Json& state) {
        state["account"]["authenticated"] = true;
        state["account"]["origin"] = origin;
        // A connectors login always ends as "authorized". A plain one turns "signed_out" into
        // "authorization_required" and leaves any other value alone.
        if (connectors || text(state, "connectors_authorization") == "signed_out")
            state["connectors_authorization"] =
                connectors ? "authorized" : "authorization_required";
    });
    std::fputs("Signed in to Corvane.\n", stderr);
    std::fflush(stderr);
    return 0;
}

} // namespace Commands
