/*
 * Checks how the managed policy and the enrollment marker are read from disk, combined into a
 * snapshot and used to allow, refuse or report actions. Tests that need files write them below a
 * PolicyTestRoot, which redirects the readers, and then call read(), require() or
 * printReadPolicy() without a path. Tests of pure decisions build a snapshot directly or through
 * managed(), which hands a document from policy() to resolve(). The redirect is shared state that
 * ends with the PolicyTestRoot, so a root has to be alive while such a reader runs.
 */
#include "policy/PolicyAccess.h"

#include "PolicyTestRoot.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using PL = PropertyList;
using State = PolicySnapshot::State;
using Op = PolicyAccess::Operation;

// A missing fixture is recorded as a failure but does not stop the caller, since a fatal assertion
// cannot be used in a function that returns a value. The caller then goes on with an empty array.
QByteArray fixture(const char* name) {
    QFile file(TestEnvironment::fixture(QStringLiteral("policy/") + QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// merge() adds just the keys that are not there yet, so a SchemaVersion or Revision in extra would
// not replace the ones set here. Pass a different revision as the argument instead.
PL::Dictionary policy(const char* revision, PL::Dictionary extra = {}) {
    PL::Dictionary members{{"SchemaVersion", PL::integer(1)}, {"Revision", PL::string(revision)}};
    members.merge(extra);
    return members;
}

// The marker is absent, yet the result is managedReady: a valid policy that comes from a profile
// (the true argument) is enough by itself. Settings not named in extra take their defaults.
PolicySnapshot managed(PL::Dictionary extra = {}) {
    const PL document = PL::dictionary(policy("ab", std::move(extra)));
    return PolicyAccess::resolve(EnrollmentMarker::State::absent, true, &document);
}

} // namespace

// Each row arranges one state of the marker and names what read() must report. Many refused rows
// keep the valid content and change one other thing, such as a mode, the owner or a link, so a
// failure points at the check that broke. A missing file or folder counts as absent, not as
// invalid.
TEST(EnrollmentMarker, ReadsTheFileOnlyWhenItCanBeTrusted) {
    PolicyTestRoot root;
    const QString marker = root.markerPath();
    const QByteArray valid = fixture("marker.plist");
    EXPECT_EQ(EnrollmentMarker::read(), EnrollmentMarker::State::absent);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        EnrollmentMarker::State expected;
    };
    // The lambdas hold root by reference and run later, inside the loop, on folders rebuilt at the
    // same path. The two size rows pad valid XML with trailing spaces, so length is the sole
    // difference: 4096 bytes pass and 4097 do not. Modes 0664 and 0646 add one write bit to the
    // usual 0644, for the group and for others.
    const std::vector<Case> cases{
        {"xml", [&] { root.writeMarker(valid); }, EnrollmentMarker::State::valid},
        {"binary", [&] { root.writeMarker(fixture("marker.binary.plist")); },
         EnrollmentMarker::State::valid},
        {"group-writable file", [&] { PolicyTestRoot::write(marker, valid, 0664); },
         EnrollmentMarker::State::invalid},
        {"other-writable file", [&] { PolicyTestRoot::write(marker, valid, 0646); },
         EnrollmentMarker::State::invalid},
        // Only root can give the file away; anyone else expects another owner of it instead.
        {"another owner",
         [&] {
             root.writeMarker(valid);
             if (::getuid() == 0) {
                 // Gives the file to user 1 and leaves its group alone (-1). If chown fails, the
                 // assertion leaves this lambda but not the test, so the loop still reads the
                 // marker.
                 ASSERT_EQ(::chown(QFile::encodeName(marker).constData(), 1, -1), 0);
             } else {
                 // The file keeps its owner and the expected owner moves to another user id, so
                 // the two still disagree. This override lasts until fresh is destroyed at the end
                 // of the loop pass.
                 PolicyFiles elsewhere = root.files();
                 elsewhere.owner = ::getuid() + 1;
                 PolicyFiles::overrideForTesting(elsewhere);
             }
         },
         EnrollmentMarker::State::invalid},
        {"group-writable folder",
         [&] {
             // The marker keeps mode 0644. The extra write bit goes on etc, the parent of the
             // folder that holds the marker, so the check has to cover more than the nearest
             // folder.
             root.writeMarker(valid);
             ::chmod(QFile::encodeName(root.root() + "/etc").constData(), 0775);
         },
         EnrollmentMarker::State::invalid},
        {"the file is a link",
         [&] {
             // The target has valid content, mode and owner, which leaves the link itself as the
             // reason for the refusal.
             PolicyTestRoot::write(root.root() + "/elsewhere.plist", valid);
             QFile::link(root.root() + "/elsewhere.plist", marker);
         },
         EnrollmentMarker::State::invalid},
        {"a linked parent folder",
         [&] {
             // The real folder gets mode 0755 and a valid marker, so nothing but the link in the
             // path can make the read fail.
             QDir().mkpath(root.root() + "/real");
             ::chmod(QFile::encodeName(root.root() + "/real").constData(), 0755);
             PolicyTestRoot::write(root.root() + "/real/managed-enrollment.plist", valid);
             // The existing folder has to go first, because a link cannot be created under a name
             // already in use.
             QDir(root.root() + "/etc/corvane").removeRecursively();
             QFile::link(root.root() + "/real", root.root() + "/etc/corvane");
         },
         EnrollmentMarker::State::invalid},
        {"no folder", [&] { QDir(root.root() + "/etc/corvane").removeRecursively(); },
         EnrollmentMarker::State::absent},
        {"empty", [&] { root.writeMarker(""); }, EnrollmentMarker::State::invalid},
        {"4097 bytes", [&] { root.writeMarker(valid + QByteArray(4097 - valid.size(), ' ')); },
         EnrollmentMarker::State::invalid},
        {"4096 bytes", [&] { root.writeMarker(valid + QByteArray(4096 - valid.size(), ' ')); },
         EnrollmentMarker::State::valid},
        {"third key", [&] { root.writeMarker(fixture("marker-third-key.plist")); },
         EnrollmentMarker::State::invalid},
        {"Enterprise", [&] { root.writeMarker(fixture("marker-capitalised.plist")); },
         EnrollmentMarker::State::invalid},
        {"version 1.0", [&] { root.writeMarker(fixture("marker-real-version.plist")); },
         EnrollmentMarker::State::invalid},
        {"not a plist", [&] { root.writeMarker("SchemaVersion=1"); },
         EnrollmentMarker::State::invalid},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Clear the tree before fresh is built: its constructor makes the folders and sets their
        // modes, so the other order would leave none. Building fresh also renews the override,
        // which the previous pass removed in its destructor.
        QDir(root.root()).removeRecursively();
        PolicyTestRoot fresh;
        test.arrange();
        EXPECT_EQ(EnrollmentMarker::read(), test.expected);
    }
}

TEST(EnrollmentMarker, AFileSwappedBetweenInspectionAndOpenIsInvalid) {
    PolicyTestRoot root;
    root.writeValidMarker();
    PolicyFiles files = root.files();
    // write() renames a new file into place, so bytes, mode and owner stay the same while the
    // inode changes. The read therefore has to notice the swap from the file's identity, not from
    // its content.
    files.beforeOpen = [&](const QString& path) {
        PolicyTestRoot::write(path, fixture("marker.plist"));
    };
    EXPECT_EQ(EnrollmentMarker::read(files), EnrollmentMarker::State::invalid);
    // With the hook gone, the file that was swapped in reads as valid, which shows that the swap
    // caused the refusal and not the new file.
    files.beforeOpen = nullptr;
    EXPECT_EQ(EnrollmentMarker::read(files), EnrollmentMarker::State::valid);
}

// No PolicyTestRoot is made here, so the default paths and the argument-free read() refer to the
// real system folder.
TEST(PolicyAccess, TheProductPathsAreFixedAndAbsentHere) {
    EXPECT_EQ(PolicyFiles{}.preferences(), "/etc/corvane/managed-preferences.plist");
    EXPECT_EQ(PolicyFiles{}.marker(), "/etc/corvane/managed-enrollment.plist");
    // A machine with its own policy could give another state, so the rest is skipped. The path
    // checks above have already run by then.
    if (QFile::exists("/etc/corvane"))
        GTEST_SKIP() << "this machine has policy files";
    const PolicySnapshot snapshot = PolicyAccess::read();
    EXPECT_EQ(snapshot.state, State::unmanagedReady);
    const auto report = snapshot.report();
    EXPECT_EQ(report.text, "{\"contractVersion\":1,\"state\":\"unmanagedReady\"}\n");
    EXPECT_EQ(report.exitStatus, 0);
}

// Covers the way from files to snapshot, including which problem is named. A preferences file that
// cannot be read as a dictionary gives preferences_unavailable, while a readable one with a bad
// policy gives invalid_managed_policy. Rows without a reason expect the snapshot to have none.
TEST(PolicyAccess, ReadsThePreferencesFile) {
    PolicyTestRoot root;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        State state;
        std::optional<QString> reason = std::nullopt;
    };
    const std::vector<Case> cases{
        {"nothing", [] {}, State::unmanagedReady},
        {"xml policy", [&] { root.writePreferences(fixture("preferences-qa.xml.plist")); },
         State::managedReady},
        {"binary policy", [&] { root.writePreferences(fixture("preferences-qa.binary.plist")); },
         State::managedReady},
        {"no policy key", [&] { root.writePreferences(fixture("preferences-none.plist")); },
         State::unmanagedReady},
        {"no policy key, valid marker",
         [&] {
             // The same preferences without a marker give unmanagedReady. The marker says that a
             // policy is due, so its absence turns into waiting.
             root.writePreferences(fixture("preferences-none.plist"));
             root.writeValidMarker();
         },
         State::waitingForManagedProfile},
        {"refused policy",
         [&] { root.writePreferences(fixture("preferences-invalid-policy.plist")); },
         State::invalidManagedProfile, "invalid_managed_policy"},
        {"valid policy, invalid marker",
         [&] {
             // A bad marker outweighs a good policy: the snapshot is invalid and carries no
             // policy.
             root.writePreferences(fixture("preferences-qa.xml.plist"));
             root.writeMarker(fixture("marker-third-key.plist"));
         },
         State::invalidManagedProfile, "invalid_enrollment_marker"},
        {"group-writable preferences",
         [&] {
             PolicyTestRoot::write(root.preferencesPath(), fixture("preferences-qa.xml.plist"),
                                   0664);
         },
         State::invalidManagedProfile, "preferences_unavailable"},
        {"preferences not a plist", [&] { root.writePreferences("{}"); },
         State::invalidManagedProfile, "preferences_unavailable"},
        {"preferences an array", [&] { root.writePreferences(PolicyTestRoot::xml(PL::array({}))); },
         State::invalidManagedProfile, "preferences_unavailable"},
        {"empty preferences", [&] { root.writePreferences(""); }, State::invalidManagedProfile,
         "preferences_unavailable"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // One root serves the whole table, so both files are removed before each row; otherwise a
        // marker from one row would change the state of the next.
        QFile::remove(root.preferencesPath());
        QFile::remove(root.markerPath());
        test.arrange();
        const PolicySnapshot snapshot = PolicyAccess::read();
        EXPECT_EQ(snapshot.state, test.state);
        EXPECT_EQ(snapshot.reason, test.reason);
        EXPECT_EQ(snapshot.policy.has_value(), test.state == State::managedReady);
    }
}

TEST(PolicyAccess, PreferencesFileInTheBinaryFormatGivesTheSamePolicy) {
    PolicyTestRoot root;
    root.writePreferences(fixture("preferences-qa.xml.plist"));
    const PolicySnapshot xml = PolicyAccess::read();
    root.writePreferences(fixture("preferences-qa.binary.plist"));
    const PolicySnapshot binary = PolicyAccess::read();
    // Must be fatal, because the lines below dereference the policy.
    ASSERT_TRUE(xml.policy);
    EXPECT_EQ(xml, binary);
    EXPECT_EQ((*xml.policy)["SignInMethod"], "sso");
    EXPECT_FALSE(xml.policy->telemetryEnabled);
}

// The arguments are the marker state, whether the value comes from a profile, and the value
// itself, or null when there is none.
TEST(PolicyAccess, ResolveTable) {
    using M = EnrollmentMarker::State;
    const PL valid = PL::dictionary(policy("ab"));
    // Differs from the valid document by the space in the revision, which is enough for the whole
    // policy to be refused.
    const PL refused = PL::dictionary(policy("a b"));
    EXPECT_EQ(PolicyAccess::resolve(M::absent, false, nullptr).state, State::unmanagedReady);
    EXPECT_EQ(PolicyAccess::resolve(M::valid, false, nullptr).state,
              State::waitingForManagedProfile);
    // A value the user set without a profile is ignored.
    EXPECT_EQ(PolicyAccess::resolve(M::absent, false, &valid).state, State::unmanagedReady);
    EXPECT_EQ(PolicyAccess::resolve(M::absent, true, &valid).state, State::managedReady);
    EXPECT_EQ(PolicyAccess::resolve(M::valid, true, &valid).state, State::managedReady);
    EXPECT_EQ(PolicyAccess::resolve(M::absent, true, &refused).reason, "invalid_managed_policy");
    // The marker is judged first: when it is invalid, the reason is the same with a valid policy
    // and with no policy.
    EXPECT_EQ(PolicyAccess::resolve(M::invalid, true, &valid).reason, "invalid_enrollment_marker");
    EXPECT_EQ(PolicyAccess::resolve(M::invalid, false, nullptr).reason,
              "invalid_enrollment_marker");
}

// In the waiting and invalid states updating the app is the one operation in this list that stays
// allowed, so a blocked installation can still be updated. Without management the whole list is
// allowed.
TEST(PolicyAccess, AllowsTable) {
    const std::vector<Op> all{Op::login(true),    Op::login(false), Op::configure(),
                              Op::provisionCLI(), Op::updateCLI(),  Op::updateApp(),
                              Op::enableAgent(),  Op::legacyAgent()};
    const PolicySnapshot unmanaged{State::unmanagedReady};
    const PolicySnapshot waiting{State::waitingForManagedProfile};
    const PolicySnapshot invalid{State::invalidManagedProfile, std::nullopt,
                                 "invalid_managed_policy"};
    for (const Op& op : all) {
        EXPECT_TRUE(PolicyAccess::allows(op, unmanaged));
        EXPECT_EQ(PolicyAccess::allows(op, waiting), op == Op::updateApp());
        EXPECT_EQ(PolicyAccess::allows(op, invalid), op == Op::updateApp());
    }
    const PolicySnapshot plain = managed();
    for (const Op& op : {Op::configure(), Op::provisionCLI(), Op::updateCLI(), Op::updateApp()})
        EXPECT_TRUE(PolicyAccess::allows(op, plain));
    // The agent needs EnableBackgroundAgent, which is false when left out. The legacy agent stays
    // refused under a managed policy even when that key is true.
    EXPECT_FALSE(PolicyAccess::allows(Op::legacyAgent(), plain));
    EXPECT_FALSE(PolicyAccess::allows(Op::enableAgent(), plain));
    EXPECT_TRUE(PolicyAccess::allows(Op::enableAgent(),
                                     managed({{"EnableBackgroundAgent", PL::boolean(true)}})));
    EXPECT_FALSE(PolicyAccess::allows(Op::legacyAgent(),
                                      managed({{"EnableBackgroundAgent", PL::boolean(true)}})));

    struct Login {
        const char* value;
        bool on, off;
    };
    // "user" leaves the choice open, so turning login launch on or off is allowed. "enabled" and
    // "disabled" each allow just the change that agrees with them: with "enabled", login(true)
    // passes and login(false) does not.
    for (const Login& row : {Login{"user", true, true}, Login{"enabled", true, false},
                             Login{"disabled", false, true}}) {
        SCOPED_TRACE(row.value);
        const PolicySnapshot snapshot = managed({{"AppLaunchAtLogin", PL::string(row.value)}});
        EXPECT_EQ(PolicyAccess::allows(Op::login(true), snapshot), row.on);
        EXPECT_EQ(PolicyAccess::allows(Op::login(false), snapshot), row.off);
    }
    // Equality takes the argument into account, so the two directions of login are separate
    // operations.
    EXPECT_FALSE(Op::login(true) == Op::login(false));
}

// require() reads the files again when called. Given an earlier snapshot, it also demands that the
// current one still equals it, so a decision made under an old policy cannot be carried out under
// a new one.
TEST(PolicyAccess, RequireRefusesAStaleSnapshot) {
    PolicyTestRoot root;
    root.writePolicy(policy("ab"));
    const PolicySnapshot before = PolicyAccess::require(Op::configure());
    EXPECT_EQ(before.state, State::managedReady);
    EXPECT_EQ(PolicyAccess::require(Op::configure(), before), before);
    EXPECT_THROW(PolicyAccess::require(Op::legacyAgent(), before), PolicyDenied);

    root.writePolicy(policy("cd"));
    // Configure is allowed under both revisions, so the refusal comes from "ab" having become
    // "cd". The next call passes no snapshot and gets the new policy.
    EXPECT_THROW(PolicyAccess::require(Op::configure(), before), PolicyDenied);
    EXPECT_EQ(PolicyAccess::require(Op::configure()).policy->revision(), "cd");

    // No preferences and a valid marker put the reader in the waiting state, where configure is
    // refused and updateApp is not.
    QFile::remove(root.preferencesPath());
    root.writeValidMarker();
    EXPECT_THROW(PolicyAccess::require(Op::configure()), PolicyDenied);
    EXPECT_NO_THROW(PolicyAccess::require(Op::updateApp()));
    // The throw is already checked above; this second call is there to get at the message.
    try {
        PolicyAccess::require(Op::configure());
    } catch (const PolicyDenied& denied) {
        EXPECT_STREQ(denied.what(), "Your organization's Corvane policy is unavailable or does not "
                                    "allow this action. Contact IT.");
    }
}

TEST(PolicyAccess, EnvironmentGivesThePolicyTheLastWord) {
    // The first three entries are ones a user could set to steer the program elsewhere, and HOME
    // is unrelated to the policy.
    const Environment input{{"PELM_PROFILE", "work"},
                            {"LLM_GATEWAY_BASE_URL", "https://mine.test/v1"},
                            {"PELM_API_URL", "https://api.mine.test"},
                            {"HOME", "/home/u"}};
    // Without a managed policy the input comes back unchanged.
    EXPECT_EQ(PolicyAccess::environment(input, PolicySnapshot{State::unmanagedReady}), input);
    const PolicySnapshot qa = managed({{"Environment", PL::string("qa")}});
    const auto adjusted = PolicyAccess::environment(input, qa);
    const QString api = ManagedPolicy::endpoints().at("qa").apiBaseURL;
    // PELM_PROFILE and PELM_API_URL are dropped, the gateway address is replaced, two addresses
    // are added and HOME survives. The expected addresses come from the endpoint table, so an edit
    // there needs no change here.
    EXPECT_EQ(adjusted, (Environment{{"HOME", "/home/u"},
                                     {"LLM_GATEWAY_BASE_URL", api},
                                     {"PELM_CORVANE_BASE_URL", api},
                                     {"PELM_CORVANE_UI_URL",
                                      ManagedPolicy::endpoints().at("qa").uiBaseURL}}));
}

// The report is compared as exact text: keys in byte order ("APIBaseURL" before
// "AppLaunchAtLogin"), slashes escaped and one newline at the end. The exit status is 0 for a
// ready state and 78 for waiting or invalid.
TEST(PolicySnapshot, ReportBytes) {
    EXPECT_EQ(PolicySnapshot{State::waitingForManagedProfile}.report().text,
              "{\"contractVersion\":1,\"state\":\"waitingForManagedProfile\"}\n");
    EXPECT_EQ(PolicySnapshot{State::waitingForManagedProfile}.report().exitStatus, 78);
    const PolicySnapshot invalid{State::invalidManagedProfile, std::nullopt,
                                 "invalid_enrollment_marker"};
    EXPECT_EQ(invalid.report().text,
              "{\"contractVersion\":1,\"reason\":\"invalid_enrollment_marker\","
              "\"state\":\"invalidManagedProfile\"}\n");
    EXPECT_EQ(invalid.report().exitStatus, 78);
    // Only Environment is set beyond the two basic keys, so the other values in this text are the
    // defaults and the addresses that follow from "qa". Changing a default means changing this
    // text.
    const auto report = managed({{"Environment", PL::string("qa")}}).report();
    EXPECT_EQ(report.exitStatus, 0);
    EXPECT_EQ(
        report.text,
        "{\"contractVersion\":1,\"policy\":{\"APIBaseURL\":\"https:\\/\\/api.corvane.qa.pelm.ai\\/"
        "v1\","
        "\"AppLaunchAtLogin\":\"enabled\",\"EnableBackgroundAgent\":false,\"Environment\":\"qa\","
        "\"FocusOnLaunch\":true,\"Revision\":\"ab\",\"SchemaVersion\":1,"
        "\"ShowOnboardingAutomatically\":true,\"SignInMethod\":\"browser\","
        "\"SignInMode\":\"interactive\",\"Telemetry\":true,"
        "\"UIBaseURL\":\"https:\\/\\/corvane.qa.pelm.ai\"},\"revision\":\"ab\","
        "\"state\":\"managedReady\"}\n");
}

TEST(PolicyAccess, PrintReadPolicyWritesTheReportAndReturnsItsStatus) {
    PolicyTestRoot root;
    root.writeValidMarker();
    // Capture has to start before the call, and reading the captured text ends it.
    testing::internal::CaptureStdout();
    const int status = PolicyAccess::printReadPolicy();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "{\"contractVersion\":1,\"state\":\"waitingForManagedProfile\"}\n");
    EXPECT_EQ(status, 78);
}
