#include "app/AutostartService.h"

#include "platform/ExecLine.h"

#include <QFile>
#include <QFileInfo>

namespace AutostartService {

namespace {

// TryExec: once the program is removed (the package uninstalled), the desktop skips the entry.
QByteArray entry(const LoginSetup& setup, bool tryExec = true) {
    const QString test =
        QStringLiteral("TryExec=") +
        QString(setup.executable).replace(QLatin1Char('\\'), QLatin1String("\\\\")) +
        QLatin1Char('\n');
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Pelm Corvane\n"
                          "%1"
                          "Exec=%2\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n"
                          "X-PelmCorvaneManaged=true\n")
        .arg(tryExec ? test : QString(), ExecLine::desktopExec({setup.executable}))
        .toUtf8();
}

} // namespace

Status status(const LoginSetup& setup) {
    QFile file(setup.autostartFile);
    if (!file.open(QIODevice::ReadOnly))
        return Status::notRegistered;
    // Our entry for this copy, not hidden by the desktop's own switch.
    const QByteArray text = file.readAll();
    // An entry written before it named its TryExec still counts.
    if (text != entry(setup) && text != entry(setup, false))
        return Status::notRegistered;
    return Status::enabled;
}

void registerItem(const LoginSetup& setup) {
    LoginSetup::writeFile(setup.autostartFile, entry(setup));
}

void unregisterItem(const LoginSetup& setup) {
    if (QFileInfo(setup.autostartFile).exists())
        LoginSetup::removeFile(setup.autostartFile);
}

} // namespace AutostartService
