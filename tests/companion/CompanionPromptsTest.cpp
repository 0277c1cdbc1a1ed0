#include "CompanionFixture.h"

// The sign-in progress relay.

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
    auto relay = companion->signInRelay();
    int published = 0;
    QObject::connect(companion.get(), &Companion::changed, [&](Companion::Field f) {
        published += f == Companion::Field::signInProgress;
    });
    relay(SignInProgress(SignInProgress::Starting));
    relay(SignInProgress(SignInProgress::Starting));
    EXPECT_EQ(published, 2);
    EXPECT_EQ(companion->signInProgress(), SignInProgress(SignInProgress::Starting));
    relay(std::nullopt);
    EXPECT_FALSE(companion->signInProgress());
    companion->shutdown();
    companion.reset();
    relay(SignInProgress(SignInProgress::Finishing)); // the model is gone: nothing happens
}

} // namespace
