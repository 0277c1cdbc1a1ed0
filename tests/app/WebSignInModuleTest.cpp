#include "platform/InstallLayout.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString buildDir() {
    return QString::fromLocal8Bit(qgetenv("CORVANE_BUILD_DIR"));
}

QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The dynamic symbols a file defines, or those it needs defined elsewhere (weak ones aside),
// without their versions.
QSet<QString> symbols(const QString& file, bool defined) {
    QSet<QString> out;
    const QStringList lines =
        output("nm", {"-D", defined ? "--defined-only" : "--undefined-only", file}).split('\n');
    for (const QString& line : lines) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() < 2 || (!defined && fields.at(fields.size() - 2) != "U"))
            continue;
        out.insert(fields.last().section('@', 0, 0));
    }
    return out;
}

} // namespace

// The module links only the web engine and Qt and takes the rest of the sign-in from the app that
// loads it: every symbol it needs is in the app's executable or in a library it links, so the
// load never fails for one the executable left out.
TEST(WebSignInModule, TheAppHoldsEverySymbolTheModuleNeeds) {
    const QString app = buildDir() + "/src/CorvaneMenuBar";
    const QString module = buildDir() + "/src/" + InstallLayout::webSignInModule;
    QSet<QString> available = symbols(app, true);
    static const QRegularExpression linked(R"(=> (/\S+))");
    for (const auto& match : linked.globalMatch(output("ldd", {module})))
        available += symbols(match.captured(1), true);
    const QSet<QString> needed = symbols(module, false);
    ASSERT_FALSE(needed.isEmpty());
    QStringList missing;
    for (const QString& symbol : needed)
        if (!available.contains(symbol))
            missing << symbol;
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
    // And the app itself starts without the web engine.
    EXPECT_FALSE(output("ldd", {app}).contains("WebEngine"));
}
