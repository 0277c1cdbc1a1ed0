#include "CompanionFixture.h"
#include "companion/MenuSignIn.h"

// The menu sign-in's progress relay, as the model's sign-in sheet is given it.

namespace {

class CompanionPromptsTest : public CompanionFixture {
protected:
    void SetUp() override {
        CompanionFixture::SetUp();
        cliPath.reset(); // no CLI: nothing but the relay moves
        start();
        settle();
    }
};

TEST_F(CompanionPromptsTest, RelayPublishesEveryReportAndOutlivesNothing) {
    auto relay = companion->menuSignIn().progressRelay();
    int published = 0;
    // Nothing else of the sign-in moves here: each announcement is one report.
    QObject::connect(&companion->menuSignIn(), &MenuSignIn::changed, [&] { ++published; });
    relay(SignInProgress(SignInProgress::Starting));
    relay(SignInProgress(SignInProgress::Starting));
    EXPECT_EQ(published, 2);
    EXPECT_EQ(companion->menuSignIn().signInProgress(), SignInProgress(SignInProgress::Starting));
    relay(std::nullopt);
    EXPECT_FALSE(companion->menuSignIn().signInProgress());
    companion->shutdown();
    companion.reset();
    relay(SignInProgress(SignInProgress::Finishing)); // the model is gone: nothing happens
}

} // namespace
