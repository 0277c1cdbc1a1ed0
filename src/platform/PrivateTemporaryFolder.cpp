#include "platform/PrivateTemporaryFolder.h"

#include "platform/SystemError.h"

#include <QDir>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a folder that the user alone can enter is a safe parent for predictable work.
bool isPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return !path.isEmpty() && path.startsWith('/') && ::lstat(path.constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

} // namespace

PrivateTemporaryFolder::PrivateTemporaryFolder(const QString& prefix) {
    QByteArray parent = qgetenv("XDG_RUNTIME_DIR");
    if (!isPrivateFolder(parent))
        parent = QDir::tempPath().toLocal8Bit();
    std::string pattern = parent.toStdString() + "/" + prefix.toStdString() + "-XXXXXX";
    // mkdtemp creates the folder with mode 0700 under a name nobody can guess.
    if (::mkdtemp(pattern.data()))
        path_ = QString::fromLocal8Bit(pattern.c_str());
    else
        error_ = QStringLiteral("Couldn't create a private temporary folder in %1: %2")
                     .arg(QString::fromLocal8Bit(parent), systemErrorText(errno));
}

PrivateTemporaryFolder::~PrivateTemporaryFolder() {
    if (!path_.isEmpty())
        QDir(path_).removeRecursively();
}
