#include "app/AutostartService.h"

#include "platform/ExecLine.h"

#include <QFile>
#include <QFileInfo>

namespace AutostartService {

namespace {

QByteArray entry(const LoginSetup& setup) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Pelm Corvane\n"
                          "Exec=%1\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n"
                          "X-PelmCorvaneManaged=true\n")
        .arg(ExecLine::desktopExec({setup.executable}))
        .toUtf8();
}

} // namespace

Status status(const LoginSetup& setup) {
    QFile file(setup.autostartFile);
    if (!file.open(QIODevice::ReadOnly))
        return Status::notRegistered;
    // Our entry for this copy, not hidden by the desktop's own switch.
    const QByteArray text = file.readAll();
    if (text != entry(setup))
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
