#include "signin/AccessPass.h"

#include "platform/Json.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

using namespace std::chrono_literals;

namespace {

const QString host = QStringLiteral("corvane.example.test");
const QString team = QStringLiteral("team.access.test");
const QString aud = QStringLiteral("4f1c9a");

QString base64url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A token in JWT form that expires `in` seconds from now.
QString jwt(double in, const QString& audience = aud) {
    const double exp = QDateTime::currentMSecsSinceEpoch() / 1000.0 + in;
    const Json payload = Json::object({{"aud", Json::array({audience})}, {"exp", exp}});
    return base64url("{\"alg\":\"RS256\"}") + u'.' +
           base64url(QByteArray::fromStdString(payload.write())) + QStringLiteral(".c2ln");
}

class AccessPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(QDir().mkpath(bin()));
    }

    QString home() const { return TestEnvironment::home(); }
    QString folder() const { return home() + "/.cloudflared"; }
    QString bin() const { return home() + "/bin"; }

    void write(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void tokenFile(const QString& name, const QString& token) {
        write(folder() + u'/' + name, token.toUtf8() + "\n");
    }
    QString read(const QString& name) {
        QFile file(home() + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A stand-in for the access tool. It runs with no PATH, so it names every program in full;
    // it records what it was given and, told so, writes a fresh token and/or hangs.
    void tool(const QString& mode) {
        write(home() + "/next-token", jwt(3600).toUtf8());
        write(bin() + "/cloudflared", "#!/bin/sh\n"
                                      "echo $$ > \"$HOME/tool-pid\"\n"
                                      "/usr/bin/env | /usr/bin/sort > \"$HOME/tool-env\"\n"
                                      "echo \"$@\" > \"$HOME/tool-args\"\n"
                                      "/bin/readlink /proc/$$/fd/0 > \"$HOME/tool-stdin\"\n"
                                      "/bin/readlink /proc/$$/fd/2 >> \"$HOME/tool-stdin\"\n"
                                      "/bin/cp \"$HOME/next-token\" \"$HOME/.cloudflared/" +
                                          (host + u'-' + aud).toUtf8() +
                                          "-token\"\n"
                                          "[ \"" +
                                          mode.toUtf8() + "\" = hang ] && exec /bin/sleep 30\n");
        QFile::setPermissions(bin() + "/cloudflared", QFile::ReadOwner | QFile::ExeOwner);
    }
    void readyForRefresh(double organisationIn = 3600) {
        tokenFile(host + u'-' + aud + "-token.url", QString());
        tokenFile("pelm." + team + "-org-token", jwt(organisationIn));
    }

    std::optional<QString> lookup(const std::optional<QString>& searchPath = std::nullopt,
                                  std::chrono::milliseconds limit = 15s) {
        return AccessPass::token(host, searchPath, {home(), team, limit});
    }
};

TEST_F(AccessPassTest, FindsOnlyAUsableTokenIssuedForTheHost) {
    const struct {
        const char* what;
        QString name;
        QString token;
        bool found;
    } cases[] = {
        {"usable, line break trimmed", host + u'-' + aud + "-token", jwt(90), true},
        {"expires within the minute", host + u'-' + aud + "-token", jwt(30), false},
        {"expired", host + u'-' + aud + "-token", jwt(-10), false},
        {"a longer host's file", host + ".other-" + aud + "-token", jwt(3600), false},
        {"another host that begins with this one and a dash", host + "-evil.test-" + aud + "-token",
         jwt(3600), false},
        {"file named for another application", host + "-ffff-token", jwt(3600), false},
        {"not a token", host + u'-' + aud + "-token", "abc.def", false},
        {"the marker is no token", host + u'-' + aud + "-token.url", jwt(3600), false},
    };
    for (const auto& c : cases) {
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        tokenFile(c.name, c.token);
        const auto token = lookup();
        EXPECT_EQ(token.has_value(), c.found) << c.what;
        if (c.found && token) {
            EXPECT_EQ(*token, c.token) << c.what;
        }
    }
    EXPECT_FALSE(AccessPass::token(host, std::nullopt, {home() + "/missing", team}));
}

TEST_F(AccessPassTest, ExpiryReadsTheExpClaimOnly) {
    auto token = [](const QByteArray& payload) {
        return "e30." + base64url(payload) + ".c2ln";
    };
    EXPECT_EQ(AccessPass::expiry(token(R"({"exp":1700000000})")), 1700000000.0);
    // Payloads of 2 and 3 characters past a multiple of 4 need padding.
    EXPECT_EQ(AccessPass::expiry(token(R"({"exp":17})")), 17.0);
    EXPECT_EQ(AccessPass::expiry(token(R"({"exp":178})")), 178.0);
    EXPECT_EQ(AccessPass::expiry(token(R"({"exp":"1700000000"})")), 0.0);
    EXPECT_EQ(AccessPass::expiry(token(R"([1])")), 0.0);
    EXPECT_EQ(AccessPass::expiry("e30.abcde.c2ln"), 0.0) << "5 characters cannot decode";
    EXPECT_EQ(AccessPass::expiry("e30..c2ln"), 0.0);
    EXPECT_EQ(AccessPass::expiry("a.b.c.d"), 0.0);
}

TEST_F(AccessPassTest, RefreshesOnceThroughTheToolWithNothingOfTheApp) {
    tool("write");
    readyForRefresh();
    const auto token = lookup("::/nowhere:relative/bin:" + bin() + ":");
    ASSERT_TRUE(token);
    EXPECT_EQ(*token, read("next-token"));
    EXPECT_EQ(read("tool-args"), "access login --quiet https://" + host + "\n");
    EXPECT_EQ(read("tool-stdin"), "/dev/null\n/dev/null\n");
    // Exactly HOME and an empty PATH (plus what the shell itself sets).
    QStringList variables = read("tool-env").split(u'\n', Qt::SkipEmptyParts);
    variables.removeIf([](const QString& line) {
        return line.startsWith("PWD=") || line.startsWith("SHLVL=") || line.startsWith("_=");
    });
    EXPECT_EQ(variables, QStringList({"HOME=" + home(), "PATH="}));
}

TEST_F(AccessPassTest, TheToolRunsOnlyWhenItWasUsedForTheHostAndTheOrganisationTokenHolds) {
    tool("write");
    tokenFile("pelm." + team + "-org-token", jwt(3600));
    EXPECT_FALSE(lookup(bin())) << "no marker for the host";
    EXPECT_FALSE(QFile::exists(home() + "/tool-args"));

    readyForRefresh(/*organisationIn=*/300);
    EXPECT_FALSE(lookup(bin())) << "the organisation token lapses within 10 minutes";
    EXPECT_FALSE(QFile::exists(home() + "/tool-args"));

    readyForRefresh();
    EXPECT_FALSE(lookup()) << "no search path";
    EXPECT_FALSE(lookup(home() + "/nowhere"));
    EXPECT_FALSE(QFile::exists(home() + "/tool-args"));
}

TEST_F(AccessPassTest, AToolThatHangsIsEndedAndCountsForNothing) {
    tool("hang");
    readyForRefresh();
    EXPECT_FALSE(lookup(bin(), 300ms)) << "even though it wrote a token first";
    const pid_t pid = read("tool-pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "the tool was ended and reaped";
}

} // namespace
