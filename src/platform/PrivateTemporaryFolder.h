#pragma once

#include <QString>

// A folder of our own for temporary scripts and files: 0700 from creation, under
// $XDG_RUNTIME_DIR when that is a private folder of this user, else a fresh folder in the system's
// temporary place with an unpredictable name. Removed with its content when dropped.
class PrivateTemporaryFolder {
public:
    explicit PrivateTemporaryFolder(const QString& prefix = QStringLiteral("corvane"));
    ~PrivateTemporaryFolder();
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    QString error() const { return error_; }
    // The path of a file in the folder.
    QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }

private:
    QString path_;
    QString error_;
};
