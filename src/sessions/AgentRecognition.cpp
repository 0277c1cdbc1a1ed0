/*
 * Decides from a process's executable path and argument list which coding agent it is, and gathers
 * from the arguments what a restart needs. match() tests the executable name, or under a script
 * runtime the joined command line, and the first test that fits decides the agent, so their order
 * matters. The agent's own parser then drops the program words, reads the flags through the shared
 * helpers and returns a filled Match. The functions work on their arguments alone and share
 * nothing but constant tables.
 */
#include "sessions/AgentRecognition.h"

#include "sessions/AgentSessionScanner.h"

#include <QRegularExpression>

namespace AgentSessionScanner {

// Without a slash lastIndexOf gives -1, and the + 1 turns that into a start at 0. A path that ends
// in a slash gives an empty name.
QString lastComponent(const QString& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

namespace {

bool isIn(const QString& word, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (word == QLatin1String(name))
            return true;
    return false;
}

// Spaces are removed before a config value is compared, as in "-c model = x".
bool configSets(const QString& value, const QString& key) {
    QString compact = value;
    compact.remove(' ');
    // The "=" keeps longer keys apart: "model = x" sets "model", but "model_provider=x" does not.
    return compact.startsWith(key + "=");
}

// Tells whether the options fix the model, either directly or through a profile, which may name
// one. With model false only a profile counts. It compares whole words, so joined forms such as
// "--model=x" must have been through splitJoined() first.
bool pins(const QStringList& options, bool model) {
    for (int i = 0; i < options.size(); ++i) {
        const QString& word = options[i];
        if ((model && (word == "-m" || word == "--model")) || word == "-p" || word == "--profile")
            return true;
        // A config flag at the very end has no value to look at and is passed over.
        if ((word == "-c" || word == "--config") && i + 1 < options.size()) {
            if ((model && configSets(options[i + 1], "model")) ||
                configSets(options[i + 1], "profile"))
                return true;
        }
    }
    return false;
}

Match base(const QString& harness, bool runtime) {
    Match m;
    m.harness = harness;
    m.launcher = runtime;
    return m;
}

// argv can be shorter than the drop count, or empty when the arguments could not be read; both
// give an empty list.
QStringList dropped(const QStringList& argv, int drop) {
    return drop >= argv.size() ? QStringList() : argv.mid(drop);
}

// The headless reasons are tried from print mode to subcommand, and the first one found stays. A
// runtime's command line starts with the runtime and the script, so two words go instead of one.
Match claude(const QString& executable, const QStringList& argv, bool runtime) {
    Match m = base("claude-code", runtime);
    const QStringList args = dropped(argv, runtime ? 2 : 1);
    for (const QString& word : args) {
        if (word == "-p" || word == "--print" || word.startsWith("--print=")) {
            m.headless = "print or SDK mode";
            break;
        }
    }
    if (!m.headless && (args.contains("--sdk-url") || args.contains("--input-format")))
        m.headless = "print or SDK mode";
    if (!m.headless) {
        // These flags take the next word as their value. Without the set, "--model opus mcp" would
        // give "opus" as the first positional and the subcommand "mcp" would be missed.
        static const QSet<QString> valueFlags{"--model",
                                              "--permission-mode",
                                              "--settings",
                                              "--add-dir",
                                              "--allowedTools",
                                              "--disallowedTools",
                                              "-r",
                                              "--resume",
                                              "--session-id",
                                              "--mcp-config",
                                              "--append-system-prompt"};
        auto first = firstPositional(args, valueFlags);
        if (first && isIn(*first, {"mcp", "config", "doctor", "update", "install", "setup-token",
                                   "migrate-installer"}))
            m.headless = "subcommand " + *first;
    }
    // An empty list means there was nothing to repeat, while no list means some option could not
    // be understood. The two must stay apart, because the second sets launchUnknown.
    if (auto options = claudeLaunchOptions(args))
        m.launchOptions = *options;
    else
        m.launchUnknown = true;
    // "--resume" without an id leaves this unset, since valueOf() does not take a following option
    // as the value.
    m.sessionArgument = valueOf({"-r", "--resume", "--session-id"}, args);
    m.program = invokedProgram(executable, argv, runtime);
    return m;
}

Match codex(const QString& executable, const QStringList& argv, bool runtime, int drop) {
    Match m = base("codex", runtime);
    const QSet<QString>& flags = codexResumeValueFlags();
    // Splitting comes first so that everything below can compare whole words: "-mx" becomes "-m",
    // "x" and "--cd=/a" becomes "--cd", "/a".
    const QStringList args = splitJoined(dropped(argv, drop), flags);
    const auto first = firstPositional(args, flags);
    // Both words continue an earlier conversation, but only the id after "resume" becomes
    // sessionArgument; a fork leaves it unset.
    const bool reopening = first && (*first == "resume" || *first == "fork");
    m.continuing = reopening;
    if (first && *first == "resume") {
        // For "-m x resume abc" the word is at index 2, the search starts at index 3 and finds
        // "abc". "resume --last" has no positional after it, so no session is named.
        const int at = args.indexOf("resume");
        m.sessionArgument = firstPositional(args.mid(at + 1), flags);
    }
    if (first && isIn(*first, {"exec", "e", "app-server", "mcp-server", "mcp", "proto", "login",
                               "logout", "completion", "apply", "a", "sandbox", "debug", "cloud",
                               "features", "review", "queue"}))
        m.headless = "subcommand " + *first;
    // This first call passes false so that model options stay in both lists. The lists stored
    // further down may have lost them, so they cannot be used to work out pinsModel.
    const auto [root0, resume0] = codexLaunchOptions(args, false);
    // When reopening, a model given after "resume" or "fork" does not count as pinned, though a
    // profile there does. A model given before that word counts in either case.
    m.pinsModel = pins(root0, true) || pins(resume0, !reopening);
    // Searching from the end makes the last folder win: "-C /a -C /b" gives "/b".
    for (int i = args.size() - 1; i >= 0; --i) {
        if ((args[i] == "-C" || args[i] == "--cd") && i + 1 < args.size()) {
            m.directory = args[i + 1];
            break;
        }
    }
    std::tie(m.launchOptions, m.resumeOptions) = codexLaunchOptions(args, reopening);
    // Words after "--" are prompt text, so a "--worktree" there is no option. indexOf gives -1
    // when there is no "--", and then the whole list is searched.
    const int end = args.indexOf("--");
    m.workspaceUnknown = (end < 0 ? args : args.mid(0, end)).contains("--worktree");
    m.program = invokedProgram(executable, argv, runtime);
    return m;
}

Match opencode(const QString& executable, const QStringList& argv, bool runtime, int drop) {
    Match m = base("opencode", runtime);
    const QStringList args = dropped(argv, drop);
    static const QSet<QString> valueFlags{"-m", "--model",   "--agent",  "--port",     "--hostname",
                                          "-s", "--session", "--prompt", "--log-level"};
    // The value flags keep a model or session id from being taken for a subcommand: in "-m x run"
    // the first positional is "run".
    auto first = firstPositional(args, valueFlags);
    if (first &&
        isIn(*first, {"run", "serve", "web", "acp", "mcp", "auth", "models", "stats", "export",
                      "import", "github", "upgrade", "uninstall", "debug", "agent"}))
        m.headless = "subcommand " + *first;
    m.sessionArgument = valueOf({"-s", "--session"}, args);
    // Only these flags set continuing. A session named with "-s" is reported through
    // sessionArgument instead.
    m.continuing = args.contains("-c") || args.contains("--continue") || args.contains("--fork");
    m.program = invokedProgram(executable, argv, runtime);
    return m;
}

// The executable is not passed in, so program stays unset for this agent. The caller chooses drop,
// because the agent's arguments start at index 1 or 2 depending on how argv looks.
Match pi(const QStringList& argv, bool runtime, int drop) {
    Match m = base("pi", runtime);
    const QStringList args = dropped(argv, drop);
    bool headless = args.contains("-p") || args.contains("--print");
    // Only the values "rpc" and "json" make "--mode" headless. The bound i + 1 keeps a "--mode" at
    // the end from reading past the list.
    for (int i = 0; i + 1 < args.size() && !headless; ++i)
        if (args[i] == "--mode" && (args[i + 1] == "rpc" || args[i + 1] == "json"))
            headless = true;
    if (headless)
        m.headless = "print or RPC mode";
    m.sessionArgument = valueOf({"--session", "--session-id"}, args);
    return m;
}

// Gives the top package of a module run with "-m": "-m hermes_cli.main" gives "hermes_cli".
// Without "-m", or with nothing after it, the result is an empty string, which equals none of the
// names it is compared with.
QString hermesModuleHead(const QStringList& argv) {
    const int at = argv.indexOf("-m");
    if (at < 0 || at + 1 >= argv.size())
        return {};
    for (const QString& part : argv[at + 1].split('.'))
        if (!part.isEmpty())
            return part;
    return {};
}

} // namespace

const QSet<QString>& scriptRuntimes() {
    static const QSet<QString> runtimes{"node", "bun", "deno"};
    return runtimes;
}

// The keys are the harness values given to base(). A new agent needs an entry here, or scan()
// looks for its harness id on the search path instead of its command.
const QMap<QString, QString>& commands() {
    static const QMap<QString, QString> table{{"claude-code", "claude"},
                                              {"codex", "codex"},
                                              {"opencode", "opencode"},
                                              {"pi", "pi"},
                                              {"hermes", "hermes"}};
    return table;
}

// The flags that take the following word as their value. firstPositional(), splitJoined() and
// codexLaunchOptions() all rely on this set: were "--profile" absent, "--profile work resume"
// would yield "work" as the first positional and the resume would go unnoticed.
const QSet<QString>& codexResumeValueFlags() {
    static const QSet<QString> flags{"-c",
                                     "--config",
                                     "--enable",
                                     "--disable",
                                     "--remote",
                                     "--remote-auth-token-env",
                                     "-i",
                                     "--image",
                                     "-m",
                                     "--model",
                                     "--local-provider",
                                     "-p",
                                     "--profile",
                                     "-s",
                                     "--sandbox",
                                     "-C",
                                     "--cd",
                                     "--add-dir",
                                     "-a",
                                     "--ask-for-approval"};
    return flags;
}

std::optional<Match> match(const QString& executable, const QStringList& argv) {
    const QString name = lastComponent(executable);
    const QString joined = argv.join(' ');
    const QString argv0 = argv.isEmpty() ? QString() : lastComponent(argv[0]);
    const bool runtime = scriptRuntimes().contains(name);
    // Counts the words before the agent's own arguments: "codex resume" has one, "node
    // /x/bin/codex resume" has two.
    const int drop = runtime ? 2 : 1;

    // The package from the npm registry runs its native build, bin/claude.exe, itself.
    const bool claudePackage =
        name == "claude.exe" && executable.contains("/@anthropic-ai/claude-code/bin/");
    // A file in the versions folder is accepted by its location, whatever its name. The package
    // name in the arguments counts only under a runtime, so an editor that has a file of the
    // package open does not match.
    if (executable.contains("/.local/share/claude/versions/") || name == "claude" ||
        claudePackage || (runtime && joined.contains("@anthropic-ai/claude-code")))
        return claude(executable, argv, runtime);
    // Release builds carry their target in the name: codex-aarch64-apple-darwin here as
    // codex-x86_64-unknown-linux-musl.
    if (name == "codex" || (name.startsWith("codex-") &&
                            (name.contains("apple-darwin") || name.contains("unknown-linux"))))
        return codex(executable, argv, runtime, drop);
    // node_modules/.bin/codex is the bin entry a project's npm install puts on the search path.
    static const QRegularExpression codexScript(R"(/\.?bin/codex(\.js)?\b)");
    // The runtime condition matters here too: "vim /x/bin/codex.js" contains the script path but
    // is no agent.
    if (runtime && (joined.contains("@openai/codex") || codexScript.match(joined).hasMatch()))
        return codex(executable, argv, runtime, 2);
    // Its npm package links the native build of the platform to bin/opencode.exe at install.
    const bool openCodePackage = name == "opencode.exe" && executable.contains("/opencode-ai/bin/");
    if (name == "opencode" || name.startsWith("opencode-") || openCodePackage)
        return opencode(executable, argv, runtime, drop);
    static const QRegularExpression opencodeScript(R"(/bin/opencode\b)");
    if (runtime && (joined.contains("opencode-ai") || opencodeScript.match(joined).hasMatch()))
        return opencode(executable, argv, runtime, 2);
    // Here the executable is a runtime but argv[0] already reads "pi", so the agent's arguments
    // follow at once. With "pi --session abc" a drop of two would lose the flag and leave "abc"
    // alone.
    if (runtime && argv0 == "pi")
        return pi(argv, runtime, 1);
    static const QRegularExpression piScript(R"(/\.?bin/pi\b)");
    if (runtime && (joined.contains("pi-coding-agent") || piScript.match(joined).hasMatch()))
        return pi(argv, runtime, 2);

    // Accepts "python", "Python", "python3" and "python3.12", but not "python3-config", because
    // the pattern is anchored at both ends.
    static const QRegularExpression python(R"(^[Pp]ython(\d(\.\d+)?)?$)");
    bool hermes = name == "hermes";
    // An interpreter's file name says nothing about what it runs, so argv[0], the script name in
    // argv[1] and the module after "-m" are tried in its place.
    if (!hermes && python.match(name).hasMatch()) {
        const QString argv1 = argv.size() < 2 ? QString() : lastComponent(argv[1]);
        const QString head = hermesModuleHead(argv);
        hermes = argv0 == "hermes" || argv1 == "hermes" || argv1 == "hermes-agent" ||
                 head == "hermes" || head == "hermes_cli" || head == "hermes_agent";
    }
    if (hermes) {
        Match m = base("hermes", runtime);
        // The full argv can be searched without dropping the program words, because valueOf()
        // looks only for the named flags.
        m.sessionArgument = valueOf({"--resume", "-r"}, argv);
        return m;
    }
    return std::nullopt;
}

// Gives the value of the first named option that has one, written as "--resume abc" or
// "--resume=abc". The "=" form is read for names with two dashes only. "--resume=" gives an empty
// value, which differs from no value.
std::optional<QString> valueOf(const QSet<QString>& names, const QStringList& arguments) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        // A following word with a dash is the next option and not a value. The search then goes
        // on, so a later flag may still supply one.
        if (names.contains(word) && i + 1 < arguments.size() && !arguments[i + 1].startsWith('-'))
            return arguments[i + 1];
        for (const QString& name : names)
            if (name.startsWith("--") && word.startsWith(name + "="))
                return word.mid(name.size() + 1);
    }
    return std::nullopt;
}

// Finds the first word that is neither an option nor the value of one in valueFlags. A flag joined
// to its value, as in "--model=x", is not in the set and so counts as the single word it is.
std::optional<QString> firstPositional(const QStringList& arguments,
                                       const QSet<QString>& valueFlags) {
    int i = 0;
    while (i < arguments.size()) {
        const QString& word = arguments[i];
        // "--" ends the options, so the next word is positional even when it starts with a dash.
        if (word == "--")
            return i + 1 < arguments.size() ? std::optional<QString>(arguments[i + 1])
                                            : std::nullopt;
        if (!word.startsWith('-'))
            return word;
        i += valueFlags.contains(word) ? 2 : 1;
    }
    return std::nullopt;
}

// Rewrites flags joined to their values as two words, for the flags in valueFlags only. Other
// words stay as they are: "--unlisted=x" is kept whole.
QStringList splitJoined(const QStringList& arguments, const QSet<QString>& valueFlags) {
    QStringList out;
    int i = 0;
    while (i < arguments.size()) {
        const QString& word = arguments[i];
        if (word == "--") {
            // The "--" and everything after it are copied unchanged, so prompt text that looks
            // like a flag is not split.
            out << arguments.mid(i);
            break;
        }
        // The value is copied along with its flag and not examined, so a value that itself looks
        // like a joined flag stays whole.
        if (valueFlags.contains(word)) {
            out << word;
            if (i + 1 < arguments.size())
                out << arguments[i + 1];
            i += 2;
            continue;
        }
        const int equals = word.indexOf('=');
        if (word.startsWith("--") && equals >= 0 && valueFlags.contains(word.left(equals))) {
            out << word.left(equals) << word.mid(equals + 1);
        } else if (word.startsWith('-') && !word.startsWith("--") && word.size() >= 3 &&
                   valueFlags.contains(word.left(2))) {
            out << word.left(2) << word.mid(2);
        } else {
            out << word;
        }
        ++i;
    }
    return out;
}

// Gives the words that start the same program again by path, or nothing when the command line does
// not settle them.
std::optional<QStringList> invokedProgram(const QString& executable, const QStringList& argv,
                                          bool runtime) {
    if (runtime) {
        for (int i = 1; i < argv.size(); ++i) {
            if (argv[i].startsWith('-'))
                continue;
            // A relative script path holds only for the folder it was started from, so it cannot
            // be repeated elsewhere.
            if (!argv[i].startsWith('/'))
                return std::nullopt;
            // mid(1, i) takes words 1 to i, so options of the runtime are kept. For "node --flag
            // /x/codex resume" i is 2 and the result is the executable, "--flag" and "/x/codex".
            return QStringList{executable} + argv.mid(1, i);
        }
        return std::nullopt;
    }
    // A slash in argv[0] means the program was started by path. A bare name gives nothing back.
    if (!argv.isEmpty() && argv[0].contains('/'))
        return QStringList{executable};
    return std::nullopt;
}

// Collects the options a restart has to repeat, each value as a word of its own. One option it
// does not know makes the whole result empty of value, so the caller never gets a list with an
// option silently left out.
std::optional<QStringList> claudeLaunchOptions(const QStringList& arguments) {
    static const QSet<QString> valueOptions{"--model",
                                            "--permission-mode",
                                            "--settings",
                                            "--setting-sources",
                                            "--append-system-prompt",
                                            "--system-prompt",
                                            "--fallback-model",
                                            "--agents",
                                            "--agent",
                                            "--permission-prompt-tool"};
    static const QSet<QString> listOptions{"--add-dir",
                                           "--allowedTools",
                                           "--allowed-tools",
                                           "--disallowedTools",
                                           "--disallowed-tools",
                                           "--mcp-config",
                                           "--plugin-dir",
                                           "--tools",
                                           "--betas"};
    static const QSet<QString> switches{"--dangerously-skip-permissions",
                                        "--allow-dangerously-skip-permissions",
                                        "--strict-mcp-config",
                                        "--verbose",
                                        "--ide",
                                        "--chrome",
                                        "--no-chrome",
                                        "--disable-slash-commands"};
    QStringList out;
    int i = 0;
    while (i < arguments.size()) {
        const QString& word = arguments[i];
        // Bare words such as the prompt are left out; the result holds options and their values
        // only.
        if (!word.startsWith('-')) {
            ++i;
            continue;
        }
        if (word == "--")
            break;
        QString name = word;
        std::optional<QString> inlineValue;
        const int equals = word.indexOf('=');
        if (word.startsWith("--") && equals >= 0) {
            name = word.left(equals);
            inlineValue = word.mid(equals + 1);
        }
        // The options that choose a conversation are dropped, because the resume command is given
        // its session separately.
        if (isIn(name, {"-c", "--continue", "--fork-session"})) {
            ++i;
        } else if (isIn(name, {"-r", "--resume", "--session-id"})) {
            ++i;
            // The id is optional: in "-r --verbose" there is none, and "--verbose" is handled in
            // the next round.
            if (!inlineValue && i < arguments.size() && !arguments[i].startsWith('-'))
                ++i;
        } else if (valueOptions.contains(name)) {
            out << name;
            if (inlineValue) {
                out << *inlineValue;
                ++i;
            } else {
                // An option that needs a value but ends the list cannot be repeated.
                if (i + 1 >= arguments.size())
                    return std::nullopt;
                out << arguments[i + 1];
                i += 2;
            }
        } else if (listOptions.contains(name)) {
            out << name;
            ++i;
            if (inlineValue) {
                out << *inlineValue;
            } else {
                // Takes every word up to the next dash: "--add-dir a b --verbose" adds "a" and
                // "b", then goes on with the switch.
                while (i < arguments.size() && !arguments[i].startsWith('-'))
                    out << arguments[i++];
            }
        } else if (switches.contains(name)) {
            // A switch takes no value, so a form such as "--verbose=x" counts as not understood.
            if (inlineValue)
                return std::nullopt;
            out << name;
            ++i;
        } else {
            // Whether an unknown option takes a value cannot be told, so the meaning of the words
            // after it is open as well.
            return std::nullopt;
        }
    }
    return out;
}

// Sorts the options into those before and those after the first "resume" or "fork", which must
// keep their side of that word. Expects arguments already split by splitJoined(). With reopening
// true, "-s a resume -m b id" gives "-s a" in the first list and nothing in the second.
std::pair<QStringList, QStringList> codexLaunchOptions(const QStringList& arguments,
                                                       bool reopening) {
    QStringList root, resume;
    bool inResume = false;
    const QSet<QString>& flags = codexResumeValueFlags();
    int i = 0;
    while (i < arguments.size()) {
        const QString& word = arguments[i];
        if (word == "--")
            break;
        if (!word.startsWith('-')) {
            // Option values never get here, as they are consumed with their flag below. In "-m
            // resume" the word is therefore a model name and does not switch lists.
            if (!inResume && (word == "resume" || word == "fork"))
                inResume = true;
            ++i;
            continue;
        }
        QStringList words{word};
        if (flags.contains(word)) {
            if (i + 1 >= arguments.size())
                break;
            words << arguments[i + 1];
        }
        // Advancing before the filters lets each continue below skip the flag together with its
        // value.
        i += words.size();
        // These are not carried over. The folder is kept in Match::directory and a worktree is
        // reported through workspaceUnknown.
        if (isIn(word, {"-C", "--cd", "-i", "--image", "--worktree", "--last", "--all"}))
            continue;
        // When reopening, a model chosen after the "resume" or "fork" word is left out of the
        // options; one given before it stays. Other config values stay too, so "-c model=x" goes
        // but "-c model_provider=x" remains.
        if (reopening && inResume) {
            if (word == "-m" || word == "--model")
                continue;
            if ((word == "-c" || word == "--config") && words.size() == 2 &&
                configSets(words[1], "model"))
                continue;
        }
        (inResume ? resume : root) << words;
    }
    return {root, resume};
}

} // namespace AgentSessionScanner
