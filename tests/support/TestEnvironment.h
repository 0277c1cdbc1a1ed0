#pragma once

#include <QString>
#include <optional>
#include <string>

// Every test runs with a fresh HOME and XDG folders of its own, set before the test body starts.
namespace TestEnvironment {

// Installs the per-test listener; called once from the test main.
void install();

// The current test's home folder (also $HOME).
QString home();

// Sets an environment variable for the rest of the current test; restored when the test ends.
void setEnv(const char* name, const std::optional<std::string>& value);

// Pins the process time zone (TZ) for the rest of the current test.
void pinTimeZone(const char* zone);

// Pins the default locale (QLocale and LANG/LC_ALL) for the rest of the current test.
void pinLocale(const char* name = "en_US");

// A file of the source tree under tests/fixtures.
QString fixture(const QString& relative);

// A fake program built from tests/fakes/<name>.cpp, or a script there.
QString fake(const QString& name);

// The stand-in CLI.
QString pelm();

} // namespace TestEnvironment
