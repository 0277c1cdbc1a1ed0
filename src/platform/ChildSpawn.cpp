/*
 * Prepares and starts one child process from a ChildProcess::Spec. The merged environment comes
 * first, since the program is looked up on its PATH and the envp texts are built from it.
 * Pipes::open() then makes the descriptors that spawn() places at 0, 1 and 2 in the child, so it
 * has to succeed before spawn() is called, and closeChildEnds() follows the spawn. Failures come
 * back as error numbers or an empty optional.
 */
#include "platform/ChildSpawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ChildSpawn {

namespace {

// stat() follows links, so a link to a program counts. The regular-file test is needed because
// access() with X_OK also succeeds for a directory that may be entered.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace

// A name with a slash is returned unchecked, so a missing file there shows up only as an error of
// the spawn. With PATH "/opt/bin:/usr/bin", "git" is tried as /opt/bin/git, then /usr/bin/git.
std::optional<std::string> resolveProgram(const QString& program, const Environment& environment) {
    const std::string name = program.toStdString();
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return name;
    auto found = environment.find(QStringLiteral("PATH"));
    // The fallback list serves only an environment without PATH. A PATH that is set but empty
    // gives no directories, so nothing is found.
    const QString path =
        found != environment.end() ? found->second : QStringLiteral("/usr/local/bin:/usr/bin:/bin");
    for (const QString& directory : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        std::string candidate = directory.toStdString() + "/" + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

// spec.environment must be set, as it is dereferenced at once. A change without a value removes
// the variable; a change to an empty text keeps it, set to nothing.
Environment environmentOf(const ChildProcess::Spec& spec) {
    Environment environment = *spec.environment;
    for (const auto& [name, value] : spec.environmentChanges) {
        if (value)
            environment[name] = *value;
        else
            environment.erase(name);
    }
    return environment;
}

// The pointers lead into the strings' own buffers, so adding to or changing `texts` afterwards can
// leave them dangling.
std::vector<char*> CommandLine::pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts)
        out.push_back(text.data());
    // posix_spawn takes no count: the null entry is what ends each array.
    out.push_back(nullptr);
    return out;
}

CommandLine CommandLine::of(const ChildProcess::Spec& spec, const Environment& environment) {
    CommandLine line;
    // argv[0] is the program as the spec names it, not the path resolveProgram() found.
    line.arguments.push_back(spec.program.toStdString());
    for (const QString& argument : spec.arguments)
        line.arguments.push_back(argument.toStdString());
    for (const auto& [name, value] : environment)
        line.environment.push_back((name + QLatin1Char('=') + value).toStdString());
    return line;
}

namespace {

// 0, or the errno of pipe2.
int pipeInto(Fd& read, Fd& write) {
    // Close-on-exec is set as the pipe is made, so a child that another thread starts at that
    // moment cannot inherit an end and hold the pipe open.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return errno;
    read.reset(fds[0]);
    write.reset(fds[1]);
    return 0;
}

} // namespace

// An early return leaves the ends opened so far to their Fd members, which close them. It also
// leaves *nullDevice unwritten, so the caller has to initialise it.
int Pipes::open(const ChildProcess::Spec& spec, bool* nullDevice) {
    if (const int error = pipeInto(outRead, outWrite))
        return error;
    if (spec.discardStderr)
        errWrite.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    else if (const int error = pipeInto(errRead, errWrite))
        return error;
    // A file is duplicated because inRead closes what it holds; the caller's own descriptor stays
    // open. inWrite stays closed for both Null and File.
    if (spec.input == ChildProcess::Input::Null)
        inRead.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    else if (spec.input == ChildProcess::Input::File)
        inRead.reset(::fcntl(spec.inputFile, F_DUPFD_CLOEXEC, 0));
    else if (const int error = pipeInto(inRead, inWrite))
        return error;
    *nullDevice = !errWrite.open() || !inRead.open();
    return *nullDevice ? errno : 0;
}

// While outWrite or errWrite is still open here, reading the other end never reaches end of file,
// even after the child has exited.
void Pipes::closeChildEnds() {
    outWrite.reset();
    errWrite.reset();
    inRead.reset();
}

int spawn(const std::string& path, CommandLine& line, const Pipes& pipes,
          const QString& workingDirectory, pid_t* pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes.inRead.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, pipes.outWrite.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, pipes.errWrite.get(), 2);
    // Runs after the three dup2 actions, since file actions are carried out in the order they were
    // added; earlier it would close their sources.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const std::string directory = workingDirectory.toStdString();
    // The directory changes before the program is executed, so a relative `path` is resolved
    // against workingDirectory.
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0); // a group of its own, led by the child
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    // Ignored signals stay ignored across an exec, so signals 1 to 31 are reset to their defaults.
    // SIGKILL and SIGSTOP are left out because their handling cannot be changed.
    for (int number = 1; number < 32; ++number)
        if (number != SIGKILL && number != SIGSTOP)
            sigaddset(&signalSet, number);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    std::vector<char*> argv = CommandLine::pointers(line.arguments);
    std::vector<char*> envp = CommandLine::pointers(line.environment);
    const int error =
        ::posix_spawn(pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

} // namespace ChildSpawn
