/*
 * Gives each test a temporary home and puts the process back as it was afterwards. install() sets
 * the common baseline (UTC, a C.UTF-8 locale) and registers a listener with GoogleTest, which
 * snapshots the variables when a test starts, points HOME and the XDG folders into a new folder,
 * and undoes it all when the test ends. The pin functions and setEnv() rely on that and have no
 * undo of their own. install() has to run before the tests do, as home() otherwise names the
 * user's real home.
 */
#include "support/TestEnvironment.h"

#include "platform/Environment.h"
#include "support/LeftoverHomes.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <ctime>
#include <gtest/gtest.h>
#include <linux/close_range.h>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

// Under the app's lock and Qt's: a probe of an earlier test may still be reading the variables.
void put(const char* name, const char* value) {
    EnvironmentLock::set(name, QByteArray(value));
}
void drop(const char* name) {
    EnvironmentLock::unset(name);
}

// Returns a copy, so the lock is released by the time a caller goes through the values.
std::map<std::string, std::string> snapshotEnvironment() {
    const std::lock_guard lock(EnvironmentLock::mutex());
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        auto eq = text.find('=');
        if (eq != std::string::npos)
            values[text.substr(0, eq)] = text.substr(eq + 1);
    }
    return values;
}

void restoreEnvironment(const std::map<std::string, std::string>& values) {
    // Variables the test added are removed first; writing back the saved ones wouldn't touch them.
    for (const auto& [name, value] : snapshotEnvironment())
        if (!values.count(name))
            drop(name.c_str());
    for (const auto& [name, value] : values)
        put(name.c_str(), value.c_str());
    // The C library caches the time zone, so a restored TZ counts only after this call.
    tzset();
}

class PerTestHome : public ::testing::EmptyTestEventListener {
public:
    // GoogleTest calls this before it constructs the fixture, so constructors and SetUp() already
    // see the new home.
    void OnTestStart(const ::testing::TestInfo&) override {
        // Both snapshots come before the first put(), or the test's own values would be restored
        // as the originals.
        saved_ = snapshotEnvironment();
        savedLocale_ = QLocale();
        dir_ = std::make_unique<QTemporaryDir>(LeftoverHomes::ownTemplate(QDir::tempPath()));
        if (!dir_->isValid())
            throw std::runtime_error("cannot create a test home");
        const QString home = dir_->path();
        // Makes a folder in the home for its owner only (the XDG rules ask for mode 0700 on the
        // runtime folder) and points the variable at it.
        const auto make = [&](const char* name, const QString& sub) {
            QString path = home + "/" + sub;
            QDir().mkpath(path);
            ::chmod(path.toLocal8Bit().constData(), 0700);
            put(name, path.toLocal8Bit().constData());
        };
        put("HOME", home.toLocal8Bit().constData());
        make("XDG_CONFIG_HOME", ".config");
        make("XDG_DATA_HOME", ".local/share");
        make("XDG_STATE_HOME", ".local/state");
        make("XDG_CACHE_HOME", ".cache");
        make("XDG_RUNTIME_DIR", "run");
        // tmux servers outlive a killed test; their sockets in the home let the next start end
        // them.
        make("TMUX_TMPDIR", "run");
        // Values from the developer's shell would steer the programs under test to real settings
        // or to a running tmux session.
        for (const char* name :
             {"PELM_CORVANE_STATE_DIR", "PELM_CORVANE_REFRESH_SPEED", "PELM_CORVANE_BASE_URL",
              "PELM_CORVANE_UI_URL", "LLM_GATEWAY_BASE_URL", "PELM_ENVIRONMENT", "CODEX_HOME",
              "CLAUDE_CONFIG_DIR", "PI_CODING_AGENT_DIR", "HERMES_HOME", "OPENCODE_CONFIG", "TMUX",
              "TMUX_PANE"})
            drop(name);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // The variables are restored before the folder is removed, so they don't name a deleted
        // home in between.
        restoreEnvironment(saved_);
        QLocale::setDefault(savedLocale_);
        // The C locale is process state that the snapshot doesn't hold, so it goes back to the
        // value install() sets.
        std::setlocale(LC_ALL, "C.UTF-8");
        dir_.reset();
    }
    // Between tests, and so in SetUpTestSuite(), there is no folder and the answer is the ordinary
    // home.
    QString home() const { return dir_ ? dir_->path() : QDir::homePath(); }

private:
    std::map<std::string, std::string> saved_;
    QLocale savedLocale_;
    std::unique_ptr<QTemporaryDir> dir_;
};

// Only borrowed: GoogleTest owns the listener once it is appended.
PerTestHome* listener = nullptr;

QString sourceDir() {
    return QString::fromLocal8Bit(qgetenv("CORVANE_SOURCE_DIR"));
}
QString buildDir() {
    return QString::fromLocal8Bit(qgetenv("CORVANE_BUILD_DIR"));
}

} // namespace

namespace TestEnvironment {

void install() {
    // The programs a test starts keep none of the descriptors the runner left open (a landing's
    // lock, a log): one that outlived its test would hold them for good.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // Set before any snapshot is taken, so these values are what each test returns to.
    put("TZ", "UTC");
    put("LANG", "C.UTF-8");
    drop("LC_ALL");
    tzset();
    std::setlocale(LC_ALL, "C.UTF-8");
    LeftoverHomes::reap(QDir::tempPath());
    listener = new PerTestHome;
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
}

QString home() {
    return listener ? listener->home() : QDir::homePath();
}

void setEnv(const char* name, const std::optional<std::string>& value) {
    if (value)
        put(name, value->c_str());
    else
        drop(name);
}

// The change lasts until OnTestEnd() restores TZ.
void pinTimeZone(const char* zone) {
    put("TZ", zone);
    tzset();
}

// Takes a name such as "de_DE", which makes LANG "de_DE.UTF-8". Qt's default locale changes here,
// the C library's doesn't.
void pinLocale(const char* name) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    put("LANG", (std::string(name) + ".UTF-8").c_str());
}

QString fixture(const QString& relative) {
    return sourceDir() + "/tests/fixtures/" + relative;
}

// Compiled fakes are found in the build folder; one that isn't there, such as a script, is taken
// from the sources. That second path isn't checked for existence.
QString fake(const QString& name) {
    const QString built = buildDir() + "/tests/fakes/" + name;
    if (QFileInfo::exists(built))
        return built;
    return sourceDir() + "/tests/fakes/" + name;
}

QString pelm() {
    return QString::fromLocal8Bit(qgetenv("CORVANE_PELM"));
}

} // namespace TestEnvironment
