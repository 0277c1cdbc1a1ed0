/*
 * Starts the app as a process of its own in preview mode and judges it from outside, by exit
 * status, output and the picture it writes. The first test compares each picture's size and its
 * share of yellow with a table; the second asks for things that cannot be done and expects status
 * 1 with a message that helps.
 */
#include "app/OnboardingPreview.h"
#include "support/AppRun.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The app in its preview mode, run to its end.
AppEnded preview(const QStringList& options) {
    return runApp(QStringList{"--onboarding-preview"} + options);
}

// The share of pixels in the brand yellow.
double yellow(const QImage& picture) {
    int hits = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The low blue limit is what keeps white out: 255, 255, 255 passes the first two tests
            // and fails the third.
            if (c.red() > 200 && c.green() > 220 && c.blue() < 60)
                ++hits;
        }
    // The picture must have pixels, or this divides zero by zero; the caller checks isNull first.
    return double(hits) / double(picture.width() * picture.height());
}

TEST(OnboardingPreviewGui, EachPageIsPicturedAtItsSize) {
    struct Case {
        const char* page;
        const char* state;
        QSize size;
        bool mostlyYellow;
    };
    const Case cases[] = {
        {"intro", "hold", {360, 200}, true},
        {"finish", "default", {680, 560}, false},
        {"connectors", "loading", {680, 592}, false},
        {"prompt", "ask", {300, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The file is named after the page, so no two cases of the table share a picture.
        const QString png = TestEnvironment::home() + "/" + c.page + ".png";
        const AppEnded ended = preview({"--page", c.page, "--state", c.state, "--snapshot", png});
        ASSERT_EQ(ended.status, 0) << ended.output.constData();
        const QImage picture(png);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), c.size.width());
        // A height of 0 in the table, as for prompt, means that just the width is checked.
        if (c.size.height() > 0) {
            EXPECT_EQ(picture.height(), c.size.height());
        }
        EXPECT_EQ(yellow(picture) > 0.5, c.mostlyYellow) << yellow(picture);
    }
}

TEST(OnboardingPreviewGui, AnUnknownPageOrAnUnwritablePictureEndsWith1) {
    const AppEnded page = preview({"--page", "nowhere"});
    EXPECT_EQ(page.status, 1);
    // The message must list the pages that do exist, and for a wrong state the states of that
    // page.
    EXPECT_TRUE(page.output.contains(OnboardingPreview::pages().join(", ").toUtf8()));
    const AppEnded state = preview({"--page", "finish", "--state", "sideways"});
    EXPECT_EQ(state.status, 1);
    EXPECT_TRUE(state.output.contains("default, closing"));
    // The page is a good one, so the status can come from the failed write alone.
    const AppEnded write = preview({"--page", "finish", "--snapshot", "/nonexistent/finish.png"});
    EXPECT_EQ(write.status, 1);
    EXPECT_TRUE(write.output.contains("Could not write /nonexistent/finish.png"));
}

} // namespace
