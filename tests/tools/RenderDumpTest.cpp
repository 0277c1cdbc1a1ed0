/*
 * Runs the corvane-render tool on chart fixtures and checks that chosen fields of its JSON dump
 * are strings with the expected text. Each row gets its own temporary folder, where the tool
 * writes the dump and a picture; the dump is parsed before the folder goes. The source and build
 * folders come from environment variables.
 */
#include "platform/Json.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// corvane-render with a fixture, as its README shows; its dump parsed.
Json renderDump(const QStringList& arguments, const QTemporaryDir& dir) {
    QProcess render;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display is needed with this platform, and no GPU with the software backend.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_QUICK_BACKEND", "software");
    render.setProcessEnvironment(env);
    // The fixture paths in the rows are relative to the source folder.
    render.setWorkingDirectory(qEnvironmentVariable("CORVANE_SOURCE_DIR"));
    render.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + "/tools/render/corvane-render",
                 arguments + QStringList{"--dump", dir.filePath("dump.json"), "--out",
                                         dir.filePath("view.png")});
    EXPECT_TRUE(render.waitForFinished(120000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    QFile dump(dir.filePath("dump.json"));
    // Without a dump the result is an empty Json, and the caller's check for the field then fails.
    if (!dump.open(QIODevice::ReadOnly))
        return Json();
    return Json::parse(dump.readAll().toStdString());
}

} // namespace

// A fixture's texts go through the views and back into the dump: they stay texts.
TEST(RenderDump, TextsInADumpAreTexts) {
    struct Row {
        QStringList arguments;
        std::string field;
        std::string expected;
    };
    const Row rows[] = {
        {{"--view", "usage-header", "--fixture", "tests/fixtures/charts/header-limit-monthly.json"},
         "rangeSelection",
         "week"},
        {{"--view", "token-rate-card", "--fixture", "tests/fixtures/charts/token-rate-week.json",
          "--advance", "1000"},
         "mixShare",
         "61%"},
    };
    for (const Row& row : rows) {
        QTemporaryDir dir;
        const Json dump = renderDump(row.arguments, dir);
        // The fields may sit under "view" or at the top level. In the second case the pointer is
        // to dump itself, so dump has to outlive it.
        const Json* view = dump.isObject() && dump.find("view") ? dump.find("view") : &dump;
        const Json* value = view->isObject() ? view->find(row.field) : nullptr;
        ASSERT_TRUE(value) << row.arguments.join(' ').toStdString();
        // Checked before the value is read, so a text that came back as another type fails here.
        ASSERT_TRUE(value->isString()) << row.arguments.join(' ').toStdString();
        EXPECT_EQ(value->toString(), row.expected);
    }
}
