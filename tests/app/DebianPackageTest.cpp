// The Debian package as `cpack -G DEB` makes it from the build, read back with dpkg-deb.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QString output(const QString& program, const QStringList& arguments, int* status = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(180000);
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

TEST(DebianPackage, HoldsTheInstalledLayoutAndNamesWhatItNeedsToRun) {
    const QString folder = TestEnvironment::home() + "/package";
    int status = -1;
    const QString made =
        output("cpack",
               {"-G", "DEB", "--config",
                qEnvironmentVariable("CORVANE_BUILD_DIR") + "/CPackConfig.cmake", "-B", folder},
               &status);
    ASSERT_EQ(status, 0) << made.toStdString();
    const QStringList debs = QDir(folder).entryList({"corvane_*_amd64.deb", "corvane_*.deb"});
    ASSERT_FALSE(debs.isEmpty()) << made.toStdString();
    const QString deb = folder + "/" + debs.first();

    const auto field = [&deb](const QString& name) {
        return output("dpkg-deb", {"--field", deb, name}).trimmed();
    };
    EXPECT_EQ(field("Package"), "corvane");
    const QStringList depends = field("Depends").split(", ");
    for (const QString& wanted :
         {"libqt6core6", "libqt6quick6", "libqt6webenginecore6", "libqt6webenginecore6-bin",
          "qml6-module-qtquick", "qml6-module-qtquick-controls", "qml6-module-qtquick-shapes",
          "qml6-module-qtqml-workerscript", "libsqlite3-0", "libsecret-1-0"})
        EXPECT_TRUE(std::any_of(depends.begin(), depends.end(),
                                [&](const QString& d) { return d.section(' ', 0, 0) == wanted; }))
            << wanted.toStdString() << " not in " << depends.join(", ").toStdString();
    // The engine's node is recommended: without it Deep Search keeps to keyword matches.
    EXPECT_TRUE(field("Recommends").split(", ").contains("nodejs (>= 20.6)"))
        << field("Recommends").toStdString();

    const QString files = output("dpkg-deb", {"--contents", deb});
    for (const char* line :
         {"-rwxr-xr-x root/root .* ./usr/bin/corvane\n",
          "-rwxr-xr-x root/root .* ./usr/bin/corvane-session-tool\n",
          " ./usr/lib/corvane/corvane-web-signin.so\n",
          "-rwxr-xr-x root/root .* ./usr/share/corvane/deep-search/engine/bin/pi\n",
          " ./usr/share/corvane/deep-search/session-tools.ts\n",
          " ./usr/share/corvane/deep-search/engine/node_modules/@mariozechner/"
          "pi-coding-agent/dist/cli.js\n",
          " ./usr/share/applications/com.pelm.corvane.menu-bar.desktop\n",
          " ./usr/share/icons/hicolor/scalable/apps/com.pelm.corvane.menu-bar.svg\n",
          " ./usr/share/metainfo/com.pelm.corvane.menu-bar.metainfo.xml\n"})
        EXPECT_TRUE(files.contains(QRegularExpression(QString::fromLatin1(line)))) << line;
    // Nothing of the build machine: the entry names the packaged executable, the engine's
    // launcher finds the agent beside itself.
    const QString packed =
        output("sh", {"-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -xOf - \"$@\"", deb,
                      "./usr/share/applications/com.pelm.corvane.menu-bar.desktop",
                      "./usr/share/corvane/deep-search/engine/bin/pi"});
    EXPECT_TRUE(packed.contains("\nExec=/usr/bin/corvane %u\n")) << packed.toStdString();
    EXPECT_TRUE(packed.contains("require(\"node:path\")"));
    for (const char* tree : {"CORVANE_SOURCE_DIR", "CORVANE_BUILD_DIR"})
        EXPECT_FALSE(packed.contains(qEnvironmentVariable(tree))) << tree;
}

} // namespace
