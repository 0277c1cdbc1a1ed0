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

namespace {

const QString startAgain = QStringLiteral("then start Corvane again.");

// Why the lock could not be taken, in plain words, and what to do about it.
QString lockRefusal(const QString& lockPath, const QString& directory, const char* what,
                    int error) {
    const QString start = QStringLiteral("Corvane can't start: its lock file %1 ").arg(lockPath);
    if (error == ELOOP)
        return start +
               QStringLiteral("is a symbolic link, which Corvane does not follow. "
                              "Remove the link, ") +
               startAgain;
    if (error == EISDIR)
        return start + QStringLiteral("is a folder. Move that folder out of the way, ") +
               startAgain;
    return start +
           QStringLiteral("can't be %1: %2. Make sure you can write to %3, ")
               .arg(QLatin1String(what), systemErrorText(error), directory) +
           startAgain;
}

} // namespace

std::unique_ptr<AppInstance> AppInstance::acquire(const QString& directory,
                                                  const QStringList& arguments,
                                                  const Forward& forward, QString* refusal) {
    const QString lockPath = QDir(directory).filePath(QStringLiteral("instance.lock"));
    const auto refuse = [&](QString text) {
        if (refusal)
            *refusal = std::move(text);
        return nullptr;
    };
    // Its own failure names the real reason (a read-only home, a file in the folder's place),
    // where the open below would only find no folder there.
    if (const PrivateFiles::Status made = PrivateFiles::createDirectory(directory); !made)
        return refuse(QStringLiteral("Corvane can't start: it keeps its state in %1, and %2. "
                                     "Make sure you can write there, ")
                          .arg(directory, made.error.at(0).toLower() + made.error.mid(1)) +
                      startAgain);
    // A lock file that cannot be opened (a read-only folder, a folder or a link in its place)
    // guards nothing: running anyway would let a second copy run beside the first.
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return refuse(lockRefusal(lockPath, directory, "opened", errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK)
            return refuse(lockRefusal(lockPath, directory, "locked", error));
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
        const InstanceBus::Delivery delivery = InstanceBus::send(request, url);
        if (delivery == InstanceBus::Delivery::Taken)
            return true;
        // The lock is one per home, so a copy of another login of the same user holds it too,
        // on a bus this one does not reach: nothing would happen, and the user must hear it.
        const QString line =
            delivery == InstanceBus::Delivery::NotTaken
                ? InstanceBus::notTaken(request)
                : QStringLiteral("Corvane is already running for you elsewhere (another login "
                                 "session, or it is quitting) and can't be reached from here, so "
                                 "it doesn't start here.");
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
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
