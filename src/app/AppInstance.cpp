#include "app/AppInstance.h"

#include "platform/InstanceBus.h"
#include "platform/Json.h"
#include "platform/PrivateFiles.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

AppInstance::AppInstance(QStringList arguments, QString processFile, int lockFD)
    : arguments_(std::move(arguments)), processFile_(std::move(processFile)), lockFD_(lockFD) {}

AppInstance::~AppInstance() {
    // Dropping the instance keeps the lock until the process ends; only release() gives it up.
    if (lockFD_ >= 0)
        ::close(lockFD_);
}

std::unique_ptr<AppInstance> AppInstance::acquire(const QString& directory,
                                                  const QStringList& arguments,
                                                  const Forward& forward, QString* refusal) {
    PrivateFiles::createDirectory(directory);
    const QString lockPath = QDir(directory).filePath(QStringLiteral("instance.lock"));
    const auto refuse = [&](const char* what, int error) {
        if (refusal)
            *refusal = QStringLiteral("Corvane can't start: its lock file %1 can't be %2: %3.")
                           .arg(lockPath, QLatin1String(what), systemErrorText(error));
        return nullptr;
    };
    // A lock file that cannot be opened (a read-only folder, a folder or a link in its place)
    // guards nothing: running anyway would let a second copy run beside the first.
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return refuse("opened", errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK)
            return refuse("locked", error);
        if (forward)
            forward(arguments);
        return nullptr;
    }
    std::unique_ptr<AppInstance> instance(
        new AppInstance(arguments, QDir(directory).filePath(QStringLiteral("process.json")), fd));
    Json record;
    record["pid"] = static_cast<long long>(::getpid());
    PrivateFiles::writeAtomically(instance->processFile_,
                                  QByteArray::fromStdString(record.write()));
    return instance;
}

void AppInstance::release() {
    QFile::remove(processFile_);
    if (lockFD_ >= 0) {
        ::flock(lockFD_, LOCK_UN);
        ::close(lockFD_);
        lockFD_ = -1;
    }
}

QStringList AppInstance::links(const QStringList& arguments) {
    QStringList found;
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1String("corvane:")))
            found << argument;
    return found;
}

bool AppInstance::forwardOverBus(const QStringList& arguments) {
    const auto send = [](InstanceBus::Request request, const QString& url = QString()) {
        if (InstanceBus::send(request, url) != InstanceBus::Delivery::NotTaken)
            return true;
        std::fprintf(stderr, "%s\n", InstanceBus::notTaken(request).toUtf8().constData());
        return false;
    };
    if (arguments.contains(QLatin1String("--managed-bootstrap")))
        return send(InstanceBus::Request::ManagedBootstrap);
    const QStringList urls = links(arguments);
    if (urls.isEmpty())
        return send(InstanceBus::Request::Reopen);
    bool taken = true;
    for (const QString& url : urls)
        taken = send(InstanceBus::Request::OpenUrl, url) && taken;
    return taken;
}
