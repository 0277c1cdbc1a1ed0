/*
 * Runs the built app as a process of its own and drives its command bar by key strokes until a
 * hosted session's page is opened. Settings, the stored key and the environment are put in place
 * before the app starts. What it does is seen from outside: the window's title, the requests the
 * loopback service kept, and the log of a script that takes the browser's place.
 */
#include "FakeVistrel.h"
#include "TestKeyring.h"
#include "platform/UserDefaults.h"
#include "search/VistrelKeys.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/Xdotool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

bool barShown() {
    return windowShown("Corvane Search");
}

// Empty when the file can't be opened, so a poll of the log simply fails until the script has
// first run.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SearchAppDbusX11, TheRunningAppsCommandBarFindsAndOpensASessionOfTheHostedService) {
    ASSERT_TRUE(TestKeyring::shared().start());
    LoopbackService service;
    FakeVistrel vistrel(service);
    vistrel.current.sessions.push_back(
        {"ses_zan01", "Zanzibar importer", "completed", "2026-01-02T10:00:00Z",
         "Why does the zanzibar import drop rows?", "It skips quoted commas."});

    const QString home = TestEnvironment::home();
    UserDefaults defaults = UserDefaults::standard();
    useLoopback(service);
    defaults.setBool("corvaneSearchEnabled", true);
    defaults.setBool("corvaneSearchSetUp", true);
    defaults.setInteger("onboardingCompletedVersion", 2);
    ASSERT_TRUE(VistrelKeys::save("vsk_current", VistrelSource::current, defaults));

    // Web pages open through the desktop's browser, here a script that notes the address.
    const QString log = home + "/browser.log";
    const QString browser = home + "/bin/browser";
    QDir().mkpath(home + "/bin");
    QFile script(browser);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + log.toUtf8() + "\"\n");
    // Closing writes the buffered text out, and Linux refuses to execute a file that is still open
    // for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DEFAULT_BROWSER", browser);
    environment.insert("BROWSER", browser);
    environment.insert("PELM_CORVANE_STATE_DIR", home + "/state");
    environment.insert("PELM_STANDIN_HOME", home + "/standin");
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/CorvaneMenuBar",
              {"--corvane-search", "on", "--cli", TestEnvironment::pelm()});
    ASSERT_TRUE(app.waitForStarted());
    // Declared after the process, so it runs before that object's destructor, also when an ASSERT
    // leaves the test early.
    auto stop = qScopeGuard([&] {
        app.kill();
        app.waitForFinished();
    });

    // Opening the bar syncs the service; the session is filed once its messages were read.
    ASSERT_TRUE(waitUntil(
        [&] {
            // Sent again at each poll while the bar is hidden, because the app may not have taken
            // the hot key yet when the first stroke comes.
            if (!barShown())
                xdotool({"key", "shift+super+k"});
            return vistrel.messages("ses_zan01") > 0;
        },
        60s));
    const QString page = "https://" + service.host() + "/sessions/ses_zan01";
    // The search runs again when the sync has filed the session, so a Return that came first
    // opens nothing of the service: the bar is brought back and asked again.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!barShown()) {
                xdotool({"key", "shift+super+k"});
                if (!waitUntil(barShown, 3s))
                    return false;
            }
            // Selects what an earlier attempt typed, so the query stays "zanzibar" and does not
            // grow to "zanzibarzanzibar".
            xdotool({"key", "ctrl+a"});
            xdotool({"type", "--delay", "20", "zanzibar"});
            xdotool({"key", "Return"});
            return waitUntil([&] { return read(log).contains(page.toUtf8()); }, 3s);
        },
        60s));
    // With no such request, value(0) gives an empty one and the comparison below fails without
    // reading past the list.
    const QByteArray auth =
        service.requestsTo("/api/v2/sessions").value(0).headers.value("authorization");
    EXPECT_EQ(auth, "Bearer vsk_current");
}
