#include "app/LinkHandler.h"

#include "platform/ExecLine.h"
#include "platform/InstallLayout.h"
#include "platform/PrivateFiles.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace LinkHandler {

namespace {

const QByteArray marker = "X-PelmCorvaneManaged=true";
const QByteArray schemeKey = "x-scheme-handler/corvane=";

// Both files are read at every start, before the panel shows, while the instance lock is held:
// only regular files are read, without waiting on the open (a FIFO would hold the start for
// good) and up to a bound. A desktop entry is a few hundred bytes, a list a few kilobytes.
constexpr std::size_t entryLimit = std::size_t(64) << 10;
constexpr std::size_t listLimit = std::size_t(1) << 20;

// Empty when nothing is at the path (a link that leads nowhere included); none when something
// other than a regular file within the bound is there, which is then left as it is.
std::optional<QByteArray> readIfThere(const QString& path, std::size_t limit) {
    if (!QFileInfo::exists(path))
        return QByteArray();
    return RegularFile::read(path, limit);
}

// The installed copy's entry, when the desktop reads entries from its folder.
std::optional<QString> installedEntry(const QString& executable, const QString& dataHome) {
    const auto layout = InstallLayout::of(executable);
    if (!layout || !QFileInfo::exists(layout->desktopEntry()))
        return std::nullopt;
    QStringList folders{dataHome};
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    folders << (dirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dirs)
                   .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString folder =
        QFileInfo(QFileInfo(layout->desktopEntry()).absolutePath()).canonicalFilePath();
    for (const QString& data : folders)
        if (QFileInfo(data + QStringLiteral("/applications")).canonicalFilePath() == folder)
            return layout->desktopEntry();
    return std::nullopt;
}

} // namespace

QString desktopEntry(const QString& executable) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Pelm Corvane\n"
                          "Exec=%1\n"
                          "MimeType=x-scheme-handler/corvane;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n"
                          "%2\n")
        .arg(ExecLine::desktopExec({executable}, {QStringLiteral("%u")}),
             QString::fromLatin1(marker));
}

bool ensureRegistered(const QString& executable, const QString& dataHome,
                      const QString& configHome) {
    const QString entryPath = dataHome + QStringLiteral("/applications/") + desktopFileName;
    const bool present = QFileInfo::exists(entryPath);
    const std::optional<QByteArray> existing = readIfThere(entryPath, entryLimit);
    const bool ours = existing && existing->contains(marker);
    if (const auto installed = installedEntry(executable, dataHome)) {
        // An installed copy has its own entry; one of ours left by a copy that ran elsewhere
        // would hide it, having the same name.
        if (ours &&
            QFileInfo(entryPath).canonicalFilePath() != QFileInfo(*installed).canonicalFilePath())
            QFile::remove(entryPath);
    } else {
        const QByteArray wanted = desktopEntry(executable).toUtf8();
        if (present && !ours)
            return false; // someone else's entry of that name, or no file at all
        if (existing != wanted) {
            PrivateFiles::createDirectory(QFileInfo(entryPath).absolutePath());
            if (!PrivateFiles::writeAtomically(entryPath, wanted))
                return false;
        }
    }
    // mimeapps.list is hand-edited by users and other programs: add one line, change nothing.
    // A link to it (a dotfiles checkout) is written through, as the desktop's own tools do: its
    // target is replaced in its own folder and keeps its mode; a link to nowhere stays as it is.
    QString listPath = configHome + QStringLiteral("/mimeapps.list");
    if (QFileInfo(listPath).isSymLink()) {
        listPath = QFileInfo(listPath).canonicalFilePath();
        if (listPath.isEmpty())
            return false;
    }
    const std::optional<QByteArray> read = readIfThere(listPath, listLimit);
    if (!read)
        return false;
    QByteArray list = *read;
    for (const QByteArray& line : list.split('\n'))
        if (line.trimmed().startsWith(schemeKey))
            return true;
    const QByteArray line = schemeKey + desktopFileName.toUtf8();
    const qsizetype group = list.indexOf("[Default Applications]");
    if (group < 0) {
        if (!list.isEmpty() && !list.endsWith('\n'))
            list += '\n';
        list += "[Default Applications]\n" + line + '\n';
    } else {
        const qsizetype end = list.indexOf('\n', group);
        list.insert(end < 0 ? list.size() : end + 1, line + '\n');
        if (end < 0)
            list.insert(group + qsizetype(strlen("[Default Applications]")), "\n");
    }
    PrivateFiles::createDirectory(QFileInfo(listPath).absolutePath());
    return bool(PrivateFiles::writeAtomically(listPath, list, PrivateFiles::modeOf(listPath)));
}

} // namespace LinkHandler
