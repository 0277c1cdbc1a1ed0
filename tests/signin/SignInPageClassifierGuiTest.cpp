#include "WebPageProbe.h"
#include "signin/SignInPageClassifier.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const SignInDomains domains{"pelm.test", "okta.test", "team.access.test"};
const QString product = QStringLiteral("corvane.test");
const QString email = QStringLiteral("ada@example.test");

QByteArray body(const QByteArray& inner) {
    return "<!doctype html><html><body>" + inner + "</body></html>";
}

class SignInPageClassifierTest : public ::testing::Test {
protected:
    QString classify() {
        return probe.run(SignInPageClassifier::script(email, domains, product)).toString();
    }
    void show(const QByteArray& html, const QString& address) {
        ASSERT_TRUE(probe.show(html, QUrl(address))) << address.toStdString();
    }
    QString js(const QString& script) { return probe.run(script).toString(); }

    WebPageProbe probe;
};

TEST_F(SignInPageClassifierTest, NamesEachKindOfPage) {
    const struct {
        const char* address;
        QByteArray html;
        const char* state;
    } cases[] = {
        {"https://pelm.team.access.test/login", body("<h1>Sign in</h1>"), "cf-access"},
        {"https://app.pelm.test/v1/corvane/authorize?x=1", body("<p>Choose a business for Ada</p>"),
         "pelm-business-picker"},
        {"https://app.pelm.test/v1/corvane/authorize", body("<p>We couldn\u2019t sign you in.</p>"),
         "pelm-authorize-error"},
        {"https://app.pelm.test/v1/corvane/authorize", body("<p>One moment</p>"), "pelm"},
        {"https://pelm.test/sign-in",
         body("<div data-semantic=destructive>That did not work</div><input type=email>"),
         "pelm-sign-in-error"},
        {"https://pelm.test/sign-in", body("<div data-semantic=destructive> </div>"), "pelm"},
        {"https://pelm.test/account", body("<input type=email>"), "pelm"},
        {"https://corp.okta.test/", body("<p>Open Okta Verify to continue</p>"),
         "okta-open-verify"},
        {"https://corp.okta.test/", body("<input name=identifier style='display:none'>"),
         "okta-username"},
        {"https://corp.okta.test/",
         body("<form class=device-challenge-poll><div role=alert></div></form>"),
         "okta-device-challenge"},
        {"https://corp.okta.test/",
         body("<form class=device-challenge-poll><div class=infobox-error>Denied</div></form>"),
         "okta-fastpass-error"},
        {"https://corp.okta.test/", body("<p>You don\u2019t have permission</p>"), "okta-denied"},
        {"https://corp.okta.test/", body("<input type=password>"), "okta-password"},
        {"https://corp.okta.test/", body("<input type=password style='display:none'><p>x</p>"),
         "okta-verifying"},
        {"https://corp.okta.test/", body("<p>Use a security key</p>"), "okta-webauthn"},
        {"https://corp.okta.test/", body("<p>We sent a push notification</p>"), "okta-push"},
        {"https://corp.okta.test/", body("<input autocomplete=one-time-code>"), "okta-code"},
        {"https://corp.okta.test/", body("<p>Choose a security method</p>"),
         "okta-select-authenticator"},
        {"https://okta.test/", body("<p>Okta itself is no tenant</p>"), "other"},
        {"https://corvane.test/cli/login?a=1",
         body("<p>Sign in with a company that has Corvane access.</p>"), "corvane-consent-error"},
        {"https://corvane.test/cli/login", body("<div data-semantic=destructive>No</div>"),
         "corvane-error"},
        {"https://corvane.test/cli/login", body("<p>Done</p>"), "corvane"},
        // The consent page is pressed on the product's host only.
        {"https://corvane.example.test/cli/login", body("<button>Allow Corvane access</button>"),
         "other"},
        {"https://unknown.example.test/", body("<p>Hello</p>"), "other"},
    };
    for (const auto& c : cases) {
        show(c.html, c.address);
        EXPECT_EQ(classify(), c.state) << c.address << " " << c.html.toStdString();
    }
}

TEST_F(SignInPageClassifierTest, TypesTheAddressThenSubmitsItsFormOnce) {
    const QString tricky = QStringLiteral("a\"b\\c'</script>@example.test");
    show(body("<form onsubmit='event.preventDefault(); window.sent = (window.sent || 0) + 1'>"
              "<input name=email oninput='window.typed = (window.typed || 0) + 1'>"
              "<button>Next</button></form>"),
         "https://login.pelm.test/sign-in");
    const QString script = SignInPageClassifier::script(tricky, domains, product);
    EXPECT_EQ(probe.run(script).toString(), "pelm-email");
    EXPECT_EQ(js("document.querySelector('input').value"), tricky);
    EXPECT_EQ(js("String(window.typed)"), "1");
    EXPECT_EQ(probe.run(script).toString(), "pelm-continue");
    EXPECT_EQ(probe.run(script).toString(), "pelm");
    EXPECT_EQ(js("String(window.sent)"), "1");

    // Without a form, a ready "Continue" is pressed once; a disabled one never.
    show(body("<input type=text value=x>"
              "<button disabled onclick='window.pressed=1'>Continue</button>"),
         "https://login.pelm.test/sign-in");
    EXPECT_EQ(classify(), "pelm");
    EXPECT_EQ(js("String(window.pressed)"), "undefined");
    show(body("<input type=text value=x><button onclick='window.pressed=(window.pressed||0)+1'>"
              "Continue</button>"),
         "https://login.pelm.test/sign-in");
    EXPECT_EQ(classify(), "pelm-continue");
    EXPECT_EQ(classify(), "pelm");
    EXPECT_EQ(js("String(window.pressed)"), "1");
}

TEST_F(SignInPageClassifierTest, PressesOnlyTheCompanysSingleSignOnButtonOnce) {
    const struct {
        const char* button;
        const char* state;
        const char* presses;
    } cases[] = {
        {"<button>Sign in with Google</button>", "pelm", "undefined"},
        {"<button>sign in with PASSKEY</button>", "pelm", "undefined"},
        {"<a href='#'>Sign in with Apple</a>", "pelm", "undefined"},
        {"<button aria-disabled=true>Sign in with SSO</button>", "pelm-sso", "undefined"},
        {"<button>Sign in with SSO</button>", "pelm-sso", "1"},
        {"<div role=button>Sign in with Acme</div>", "pelm-sso", "1"},
    };
    for (const auto& c : cases) {
        show(body(QByteArray("<div onclick='window.presses=(window.presses||0)+1'>") + c.button +
                  "</div>"),
             "https://pelm.test/sign-in/sso");
        EXPECT_EQ(classify(), c.state) << c.button;
        EXPECT_EQ(classify(), c.state) << c.button;
        EXPECT_EQ(js("String(window.presses)"), c.presses) << c.button;
    }
}

TEST_F(SignInPageClassifierTest, OktaFastPassIsPressedOnceAndAPageThatChangesIsReadAfresh) {
    show(body("<button onclick='window.fast=(window.fast||0)+1'>Sign in with Okta FastPass"
              "</button>"),
         "https://corp.okta.test/signin");
    EXPECT_EQ(classify(), "okta-fastpass");
    EXPECT_EQ(classify(), "okta-fastpass");
    EXPECT_EQ(js("String(window.fast)"), "1");
    // The page turns into a password prompt while it is being read.
    js("document.body.innerHTML = '<p>Verifying</p>'; 'ok'");
    EXPECT_EQ(classify(), "okta-verifying");
    js("document.body.innerHTML += '<input type=password>'; 'ok'");
    EXPECT_EQ(classify(), "okta-password");
}

TEST_F(SignInPageClassifierTest, TheAllowButtonMustHoldStillAtOneAddress) {
    show(body("<button onclick='window.allowed=(window.allowed||0)+1'>Allow Corvane access"
              "</button>"),
         "https://corvane.test/cli/login?step=1");
    // The page's clock is the test's: time moves only when the test says.
    js("window.testNow = 1000; Date.now = function() { return window.testNow; }; 'ok'");
    const auto advance = [&](int ms) {
        js(QStringLiteral("window.testNow += %1; 'ok'").arg(ms));
    };
    EXPECT_EQ(classify(), "corvane");
    advance(150);
    EXPECT_EQ(classify(), "corvane") << "not yet 300 ms";
    // The page rewrites its address: the 300 ms start again.
    js("history.replaceState(null, '', '/cli/login?step=2'); 'ok'");
    EXPECT_EQ(classify(), "corvane");
    advance(200);
    EXPECT_EQ(classify(), "corvane") << "only 200 ms at this address";
    advance(99);
    EXPECT_EQ(classify(), "corvane") << "299 ms at this address";
    advance(1);
    EXPECT_EQ(classify(), "corvane-allow");
    EXPECT_EQ(classify(), "corvane");
    EXPECT_EQ(js("String(window.allowed)"), "1");
}

TEST_F(SignInPageClassifierTest, PageMarksSumUpTheShownStructure) {
    show(body("<p>Nothing here</p>"), "https://corvane.test/");
    EXPECT_EQ(js(SignInPageClassifier::pageMarksScript()),
              "form=;in=;btn=0;h=0;frames=0;ready=complete;se=");
    show(body("<form class='login-form 9bad login-form'><input type=email><input type=hidden>"
              "<input type=password><button>Go</button></form><h2>Hi</h2>"
              "<div data-se=o-form-head></div><div data-se='bad token!'></div><iframe></iframe>"
              "<form class=hidden-form style='display:none'></form>"),
         "https://corvane.test/");
    EXPECT_EQ(js(SignInPageClassifier::pageMarksScript()),
              "form=login-form;in=email,password;btn=1;h=1;frames=1;ready=complete;se=o-form-head");
}

TEST_F(SignInPageClassifierTest, ConsentRetryPressesTheMakersButtonWhenThere) {
    show(body("<p>No button</p>"), "https://corvane.test/cli/login");
    EXPECT_EQ(probe.run(SignInPageClassifier::consentRetryScript()), QVariant(false));
    show(body("<button onclick='window.again=1'>Sign in with Pelm</button>"),
         "https://corvane.test/cli/login");
    EXPECT_EQ(probe.run(SignInPageClassifier::consentRetryScript()), QVariant(true));
    EXPECT_EQ(js("String(window.again)"), "1");
}

TEST(SignInPageKinds, EachStateHasItsKind) {
    using K = SignInPageClassifier::StateKind;
    const std::pair<const char*, K> cases[] = {
        {"cf-access", K::needsPerson},
        {"okta-password", K::needsPerson},
        {"okta-code", K::needsPerson},
        {"pelm-business-picker", K::needsPerson},
        {"okta-denied", K::error},
        {"corvane-error", K::error},
        {"okta-fastpass-error", K::error},
        {"corvane-consent-error", K::consentRefused},
        {"okta-username", K::stuckAfterDelay},
        {"okta-open-verify", K::stuckAfterDelay},
        {"okta-device-challenge", K::progressing},
        {"other", K::progressing},
        {"something-new", K::progressing},
    };
    for (const auto& [state, kind] : cases)
        EXPECT_EQ(SignInPageClassifier::kind(state), kind) << state;
}

} // namespace
