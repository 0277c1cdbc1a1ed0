#include "signin/SignInSheet.h"

#include "cli/SignInLink.h"
#include "policy/PolicyAccess.h"
#include "policy/PolicyTestRoot.h"
#include "signin/SignInLog.h"
#include "support/FakeScheduler.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using PL = PropertyList;

namespace {

const QString origin = QStringLiteral("https://corvane.pelm.test");
const QString link = origin + QStringLiteral("/api/auth/cli/authorize?code=c1&state=s1");
const QString secondLink = origin + QStringLiteral("/api/auth/cli/authorize?code=c2&state=s2");

SignInPreset browserPreset() {
    SignInPreset preset;
    preset.managed = true;
    return preset;
}

SignInPreset hiddenPreset() {
    SignInPreset preset;
    preset.managed = true;
    preset.method = SignInPreset::Method::Sso;
    preset.email = QStringLiteral("ada@example.test");
    return preset;
}

QString phaseName(const std::optional<SignInProgress>& phase) {
    if (!phase)
        return QStringLiteral("none");
    switch (phase->phase()) {
    case SignInProgress::Starting:
        return QStringLiteral("starting");
    case SignInProgress::Confirming:
        return QStringLiteral("confirming");
    case SignInProgress::Finishing:
        return QStringLiteral("finishing");
    }
    return {};
}

// A driver that only records what the sheet asks of it; the test plays its part.
struct FakeDriver : HiddenSignIn {
    QString email;
    std::optional<QString> searchPath;
    std::function<void()> fallBack;
    std::vector<QUrl> started;
    QStringList stops;

    void start(const QUrl& url) override { started.push_back(url); }
    void stop(const QString& outcome) override {
        stops.append(outcome);
        if (auto summary = std::move(onSummary)) {
            onSummary = nullptr;
            TelemetrySignInSummary record;
            record.outcome = outcome;
            record.reason = outcome;
            summary(record);
        }
    }
};

class SignInSheetTest : public ::testing::Test {
protected:
    SignInSheetTest() {
        SignInSheet::Hooks hooks;
        hooks.openURL = [this](const QUrl& url) {
            events.append("open " + url.toString(QUrl::FullyEncoded));
        };
        hooks.activate = [this] {
            events.append("activate");
        };
        hooks.makeHidden = [this](const QString& email, const std::optional<QString>& searchPath,
                                  std::function<void()> onFallback) {
            if (!driversAvailable)
                return std::shared_ptr<HiddenSignIn>();
            auto driver = std::make_shared<FakeDriver>();
            driver->email = email;
            driver->searchPath = searchPath;
            driver->fallBack = std::move(onFallback);
            drivers.push_back(driver);
            return std::shared_ptr<HiddenSignIn>(driver);
        };
        hooks.recordSummary = [this](const TelemetrySignInSummary& summary) {
            summaries.push_back(summary);
        };
        hooks.webOrigin = [] {
            return origin;
        };
        sheet = std::make_unique<SignInSheet>(scheduler.clock(), scheduler, std::move(hooks));
        start = scheduler.clock().monotonic();
    }

    qint64 elapsedMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.clock().monotonic() -
                                                                     start)
            .count();
    }

    SignInSheet::Handler watch(const SignInPreset& preset, bool held = false) {
        return sheet->watch(
            preset, QStringLiteral("/opt/pelm/bin:/usr/bin"), held,
            [this] { events.append("browser"); },
            [this](std::optional<SignInProgress> phase) {
                events.append(phaseName(phase) + " @" + QString::number(elapsedMs()));
            });
    }

    // Hands the chunks over and lets the main thread take them.
    static void feed(const SignInSheet::Handler& handler, const QStringList& chunks) {
        for (const QString& chunk : chunks)
            handler(chunk);
        QCoreApplication::sendPostedEvents();
    }

    QStringList opens() const { return events.filter(QRegularExpression("^open ")); }

    PolicyTestRoot root; // no policy files: an unmanaged install
    FakeScheduler scheduler;
    std::chrono::steady_clock::time_point start;
    QStringList events;
    bool driversAvailable = true;
    std::vector<std::shared_ptr<FakeDriver>> drivers;
    std::vector<TelemetrySignInSummary> summaries;
    std::unique_ptr<SignInSheet> sheet;
};

TEST_F(SignInSheetTest, UnmanagedPresetGetsNoHandlerAndLeavesAnAttemptAlone) {
    const auto handler = watch(browserPreset(), /*held=*/true);
    feed(handler, {link + "\n"});

    EXPECT_FALSE(watch(SignInPreset()));
    EXPECT_TRUE(events.isEmpty());
    // The held attempt is still the sheet's.
    sheet->release();
    EXPECT_EQ(events, QStringList({"browser", "open " + link}));
}

TEST_F(SignInSheetTest, LinkSplitOverChunksOpensOnceInTheBrowser) {
    const auto handler = watch(browserPreset());
    ASSERT_TRUE(handler);
    feed(handler, {"Open this page to sign in: " + link.left(30), link.mid(30)});
    EXPECT_TRUE(events.isEmpty()) << "no white space after the link yet";
    feed(handler, {"\nWaiting for the browser...\n"});
    EXPECT_EQ(events, QStringList({"browser", "open " + link}));

    feed(handler, {secondLink + "\n"});
    EXPECT_EQ(opens().size(), 1);
}

TEST_F(SignInSheetTest, LinksOffTheExpectedOriginAreNotOpened) {
    const auto handler = watch(browserPreset());
    feed(handler, {"https://elsewhere.test/api/auth/cli/authorize?code=x\n"});
    EXPECT_TRUE(events.isEmpty());
    feed(handler, {link + "\n"});
    EXPECT_EQ(opens(), QStringList({"open " + link}));
}

TEST_F(SignInSheetTest, ChunksFromAnotherThreadArriveInOrder) {
    const auto handler = watch(browserPreset());
    const QString text = "noise " + link + "\n";
    std::thread reader([&] {
        for (const QChar c : text)
            handler(QString(c));
    });
    reader.join();
    ASSERT_TRUE(waitUntil([&] { return !opens().isEmpty(); }));
    EXPECT_EQ(opens(), QStringList({"open " + link}));
}

TEST_F(SignInSheetTest, HeldLinkOpensOnlyOnRelease) {
    auto handler = watch(browserPreset(), /*held=*/true);
    feed(handler, {link + "\n"});
    EXPECT_TRUE(events.isEmpty());
    sheet->release();
    EXPECT_EQ(events, QStringList({"browser", "open " + link}));
    sheet->release(); // no longer held: nothing more
    EXPECT_EQ(opens().size(), 1);

    // Released before any link: the link opens as soon as it is found.
    handler = watch(browserPreset(), /*held=*/true);
    events.clear();
    sheet->release();
    EXPECT_TRUE(events.isEmpty());
    feed(handler, {link + "\n"});
    EXPECT_EQ(events, QStringList({"browser", "open " + link}));
}

TEST_F(SignInSheetTest, HiddenPresetShowsStartingAtOnceUnlessHeld) {
    watch(hiddenPreset());
    EXPECT_EQ(events, QStringList({"starting @0"}));

    events.clear();
    const auto handler = watch(hiddenPreset(), /*held=*/true);
    EXPECT_EQ(events, QStringList({"none @0"})) << "the earlier attempt's progress is hidden";
    feed(handler, {link + "\n"});
    scheduler.advance(2s);
    EXPECT_EQ(events, QStringList({"none @0"}));
    EXPECT_TRUE(drivers.empty());

    sheet->release();
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(events, QStringList({"none @0", "starting @2000"}));
    // The release started the 1.5 s of its own starting phase.
    drivers[0]->onProgress(SignInProgress::Confirming);
    scheduler.advance(1499ms);
    EXPECT_EQ(events.size(), 2);
    scheduler.advance(1ms);
    EXPECT_EQ(events.last(), "confirming @3500");
}

TEST_F(SignInSheetTest, HiddenDriverGetsTheTargetAndPhasesArePaced) {
    const auto handler = watch(hiddenPreset());
    feed(handler, {link + "\n"});
    ASSERT_EQ(drivers.size(), 1u);
    FakeDriver& driver = *drivers[0];
    EXPECT_EQ(driver.email, "ada@example.test");
    EXPECT_EQ(driver.searchPath, "/opt/pelm/bin:/usr/bin");
    ASSERT_EQ(driver.started.size(), 1u);
    EXPECT_EQ(driver.started[0], SignInLink::target(QUrl(link), hiddenPreset()));
    EXPECT_NE(driver.started[0], QUrl(link)) << "an e-mail preset starts on the maker's page";

    scheduler.advance(400ms);
    driver.onProgress(SignInProgress::Confirming);
    scheduler.advance(500ms);
    driver.onProgress(SignInProgress::Finishing);
    scheduler.advance(599ms);
    EXPECT_EQ(events, QStringList({"starting @0"}));
    scheduler.advance(1ms);
    EXPECT_EQ(events, QStringList({"starting @0", "finishing @1500"}));

    // A phase after the minimum display shows at once.
    scheduler.advance(1500ms);
    driver.onProgress(SignInProgress::Confirming);
    EXPECT_EQ(events.last(), "confirming @3000");
    EXPECT_EQ(opens().size(), 0);
}

TEST_F(SignInSheetTest, FinishDuringAScheduledShowingHidesTheProgressForGood) {
    const auto handler = watch(hiddenPreset());
    feed(handler, {link + "\n"});
    scheduler.advance(400ms);
    drivers[0]->onProgress(SignInProgress::Confirming);

    sheet->finish(false);
    EXPECT_EQ(events, QStringList({"starting @0", "none @400"}));
    EXPECT_EQ(drivers[0]->stops, QStringList({"stopped"}));
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].outcome, "stopped");

    drivers[0]->onProgress(SignInProgress::Finishing); // a stopped driver's late call
    EXPECT_EQ(events.size(), 2);

    // The old showing, due at 1.5 s, must not cut short the next attempt's pacing.
    scheduler.advance(100ms);
    const auto next = watch(hiddenPreset());
    feed(next, {link + "\n"});
    scheduler.advance(500ms);
    drivers[1]->onProgress(SignInProgress::Confirming);
    scheduler.advance(1s);
    EXPECT_EQ(events,
              QStringList({"starting @0", "none @400", "starting @500", "confirming @2000"}));
}

TEST_F(SignInSheetTest, FallBackHidesProgressAndOpensTheSameTargetInTheBrowser) {
    const auto handler = watch(hiddenPreset());
    feed(handler, {link + "\n"});
    const QUrl target = drivers[0]->started.at(0);
    scheduler.advance(300ms);
    drivers[0]->onProgress(SignInProgress::Confirming); // waiting to be shown
    drivers[0]->fallBack();
    EXPECT_EQ(events, QStringList({"starting @0", "none @300", "browser",
                                   "open " + target.toString(QUrl::FullyEncoded)}));
    scheduler.advance(2s);
    EXPECT_EQ(events.size(), 4) << "the waiting phase was dropped";
    // The driver is no longer the sheet's: finishing does not stop it again.
    sheet->finish(true);
    EXPECT_TRUE(drivers[0]->stops.isEmpty());
}

TEST_F(SignInSheetTest, ADriverThatGivesUpOutlivesItsOwnCall) {
    const auto handler = watch(hiddenPreset());
    feed(handler, {link + "\n"});
    const std::weak_ptr<FakeDriver> weak = drivers[0];
    FakeDriver* driver = drivers[0].get();
    drivers.clear();
    driver->fallBack(); // as from inside the driver: it must not be freed under its own feet
    EXPECT_FALSE(weak.expired());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(weak.expired());
}

TEST_F(SignInSheetTest, CallbacksOfAnEndedAttemptDoNothing) {
    auto handler = watch(hiddenPreset());
    feed(handler, {link + "\n"});
    std::shared_ptr<FakeDriver> old = drivers[0];

    // A new attempt ends the old one.
    const auto fresh = watch(hiddenPreset());
    EXPECT_EQ(old->stops, QStringList({"stopped"}));
    events.clear();
    old->fallBack();
    old->onProgress(SignInProgress::Finishing);
    feed(handler, {secondLink + "\n"}); // the old run's output
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(drivers.size(), 1u);

    feed(fresh, {secondLink + "\n"});
    ASSERT_EQ(drivers.size(), 2u);
    sheet->finish(false);
    drivers[1]->fallBack();
    EXPECT_TRUE(opens().isEmpty());
}

TEST_F(SignInSheetTest, HiddenPresetWithoutADriverOpensTheBrowser) {
    driversAvailable = false;
    const auto handler = watch(hiddenPreset());
    feed(handler, {link + "\n"});
    const QUrl target = SignInLink::target(QUrl(link), hiddenPreset());
    EXPECT_EQ(events, QStringList({"starting @0", "browser",
                                   "open " + target.toString(QUrl::FullyEncoded)}));
}

TEST_F(SignInSheetTest, FinishActivatesOnlyAfterAFoundLinkAndSuccess) {
    const struct {
        bool linkFound;
        bool succeeded;
        QStringList expected;
    } cases[] = {
        // The progress is hidden first in every case.
        {true, true, {"none @0", "activate", "comeBack"}},
        {false, true, {"none @0", "comeBack"}},
        {true, false, {"none @0"}},
        {false, false, {"none @0"}},
    };
    for (const auto& c : cases) {
        const auto handler = watch(browserPreset());
        if (c.linkFound)
            feed(handler, {link + "\n"});
        events.clear();
        sheet->finish(c.succeeded, [this] { events.append("comeBack"); });
        EXPECT_EQ(events, c.expected) << c.linkFound << c.succeeded;
    }

    // A running hidden sign-in is stopped as signed in.
    const auto handler = watch(hiddenPreset());
    feed(handler, {link + "\n"});
    sheet->finish(true);
    EXPECT_EQ(drivers.back()->stops, QStringList({"signed_in"}));
    EXPECT_EQ(summaries.back().outcome, "signed_in");
}

TEST_F(SignInSheetTest, ManagedPolicyNamesTheOriginAndAChangeOpensNothing) {
    root.writePolicy({{"SchemaVersion", PL::integer(1)}, {"Revision", PL::string("ab")}});
    const PolicySnapshot snapshot = PolicyAccess::read();
    ASSERT_TRUE(snapshot.policy);
    const QString policyLink = (*snapshot.policy)["UIBaseURL"] + "/api/auth/cli/authorize?code=m1";

    auto handler = watch(browserPreset());
    feed(handler, {link + "\n"});
    EXPECT_TRUE(events.isEmpty()) << "the account's origin is not the policy's deployment";
    feed(handler, {policyLink + "\n"});
    EXPECT_EQ(opens(), QStringList({"open " + policyLink}));

    events.clear();
    handler = watch(hiddenPreset());
    root.writePolicy({{"SchemaVersion", PL::integer(1)}, {"Revision", PL::string("cd")}});
    feed(handler, {policyLink + "\n"});
    EXPECT_EQ(events, QStringList({"none @0", "starting @0", "none @0"}));
    EXPECT_TRUE(drivers.empty());
    // The attempt has ended: a later link is not taken either.
    feed(handler, {policyLink + "\n"});
    EXPECT_EQ(events.size(), 3);
    EXPECT_TRUE(drivers.empty());
}

TEST_F(SignInSheetTest, PolicyChangeBeforeAFallBackOpensNothing) {
    root.writePolicy({{"SchemaVersion", PL::integer(1)}, {"Revision", PL::string("ab")}});
    const QString policyLink =
        (*PolicyAccess::read().policy)["UIBaseURL"] + "/api/auth/cli/authorize?code=m1";
    const auto handler = watch(hiddenPreset());
    feed(handler, {policyLink + "\n"});
    ASSERT_EQ(drivers.size(), 1u);
    root.writePolicy({{"SchemaVersion", PL::integer(1)}, {"Revision", PL::string("cd")}});
    drivers[0]->fallBack();
    EXPECT_TRUE(opens().isEmpty());
    EXPECT_FALSE(events.contains("browser"));
}

// Messages of the sign-in log, captured while a test runs.
QStringList* captured = nullptr;
void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (captured && QLatin1String(context.category) == QLatin1String("com.pelm.corvane.signin"))
        captured->append(message);
}

TEST_F(SignInSheetTest, LogsFixedLinesAndNeverTheLinkOrOutput) {
    const_cast<QLoggingCategory&>(signInLog()).setEnabled(QtInfoMsg, true);
    QStringList lines;
    captured = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(capture);

    watch(SignInPreset());
    SignInPreset pelm = browserPreset();
    pelm.method = SignInPreset::Method::Pelm;
    pelm.hiddenFirst = false;
    const auto handler = watch(pelm);
    feed(handler, {"token=secret " + link + "\n"});
    watch(hiddenPreset());

    qInstallMessageHandler(previous);
    captured = nullptr;
    const QString version = QCoreApplication::applicationVersion().isEmpty()
                                ? QStringLiteral("unknown")
                                : QCoreApplication::applicationVersion();
    const QString request = "sign-in requested app=" + version + " build=" + version;
    EXPECT_EQ(lines,
              QStringList({request + " managed=false hidden=false hiddenFirst=true method=none "
                                     "hasEmail=false",
                           request + " managed=true hidden=false hiddenFirst=false method=pelm "
                                     "hasEmail=false",
                           "CLI printed the sign-in link", "opening sign-in in default browser",
                           request + " managed=true hidden=true hiddenFirst=true method=sso "
                                     "hasEmail=true"}));
}

} // namespace
