#include "support/AppRun.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The app in its preview mode, run to its end.
AppEnded preview(const QStringList& options) {
    return runApp(QStringList{"--search-setup-preview"} + options);
}

// The share of the picture's pixels in the warm red of a row's message line.
double problemInk(const QImage& picture) {
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 150 && c.red() > c.green() * 3 / 2 && c.red() > c.blue() * 3 / 2)
                ++red;
        }
    return double(red) / double(picture.width() * picture.height());
}

} // namespace

TEST(SearchSetupPreviewGui, EachStateIsPicturedAfterItsChecksHaveRun) {
    struct Case {
        const char* state;
        bool problems; // message lines in the problem colour
    };
    for (const Case& c : {Case{"first", false}, Case{"problem", true}, Case{"editing", false},
                          Case{"stopped", true}}) {
        SCOPED_TRACE(c.state);
        const QString png = TestEnvironment::home() + "/" + c.state + ".png";
        const AppEnded ended = preview({"--state", c.state, "--snapshot", png});
        ASSERT_EQ(ended.status, 0) << ended.output.constData();
        const QImage picture(png);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), 680);
        // The "problem" state's fake check takes 0.6 s, so by the default 1.5 s both rows show.
        EXPECT_EQ(problemInk(picture) > 0.0005, c.problems) << problemInk(picture);
    }
}

TEST(SearchSetupPreviewGui, AnAcceptedKeyCompletesTheEnablingWindowAndAFailedPictureSaysSo) {
    // Completing closes the window, which ends the mode well before any picture.
    EXPECT_EQ(
        preview({"--key", "vsk_abcdefgh", "--snapshot", "/nonexistent/x.png", "--delay", "30"})
            .status,
        0);
    // A picture that cannot be written is a failure, not a silent success.
    const AppEnded unwritable = preview({"--snapshot", "/nonexistent/x.png", "--delay", "0"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(unwritable.output.contains("Could not write /nonexistent/x.png"));
}
