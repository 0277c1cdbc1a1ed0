/*
 * Runs the progress page in a real window over a fake flow. A test changes the flow's fields and
 * calls announce; the model picks the change up, and the test reads the outcome from the model,
 * from named items on the page or from the grabbed picture. Changes that take time are awaited,
 * while those read straight after announce must already be in place. The last test replaces the
 * clock to step the illustration frame by frame and count how often its texts change.
 */
#include "FakeFlow.h"
#include "graphics/ProgressPageModel.h"
#include "graphics/RouteClock.h"
#include "graphics/RouteFrame.h"
#include "graphics/StrategyLoopModel.h"
#include "support/QuickInput.h"
#include "support/Wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <array>
#include <gtest/gtest.h>
#include <set>

namespace {

// The progress page in a 940 × 568 window, as the onboarding window shows it, over a flow that
// connects "a" while "b" stays connected.
class ProgressPageTest : public ::testing::Test {
protected:
    // A failed assertion here ends the set-up and keeps the test body from running, so the tests
    // may use the page and model without checking them.
    void SetUp() override {
        flow.add("a");
        flow.add("b", true);
        flow.ids = {"a"};
        QQmlComponent component(
            &engine,
            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Graphics/ProgressPage.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        page.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"flow", QVariant::fromValue(static_cast<QObject*>(&flow))}})));
        ASSERT_TRUE(page) << component.errorString().toStdString();
        // Brightness is measured on the grabbed picture later, which needs a dark ground behind
        // the lines.
        window.setColor(Qt::black);
        window.resize(940, 568);
        page->setParentItem(window.contentItem());
        page->setPosition({250, 0});
        page->setSize({440, 568});
        window.show();
        ASSERT_TRUE(waitUntil([this] { return window.isExposed(); }));
        model = page->property("model").value<ProgressPageModel*>();
        ASSERT_TRUE(model);
    }

    // Callers use the result at once, so the name must belong to an item on the page.
    QQuickItem* named(const char* name) {
        return QuickInput::find(page.get(),
                                [name](QQuickItem* i) { return i->objectName() == name; });
    }
    QString text(const char* name) { return named(name)->property("text").toString(); }
    // Read from the model, not the screen. The row must exist, as the index is not checked: 0 is
    // "a" and 1 is "b".
    QString status(int row) {
        return model->rows()->rows()[std::size_t(row)].fields.value("status").toString();
    }

    // Members are destroyed in reverse order, so the page goes before the window that shows it,
    // the engine that made it and the flow it points to. Keep the page below these three.
    FakeFlow flow;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> page;
    ProgressPageModel* model = nullptr;
};

// Counts the signals it is connected to.
class Tally : public QObject {
    Q_OBJECT

public:
    int counted = 0;

public slots:
    void count() { ++counted; }
};

} // namespace

TEST_F(ProgressPageTest, RunsFromWaitingToContinue) {
    EXPECT_EQ(text("title"), "Connecting your agents");
    EXPECT_EQ(text("subtitle"), "Your agents will run through Corvane.");
    ASSERT_EQ(model->rows()->count(), 2);
    EXPECT_EQ(status(0), "Waiting");
    EXPECT_EQ(status(1), "Already configured");
    EXPECT_FALSE(named("continue")->isVisible());

    ASSERT_TRUE(waitUntil([this] { return status(0) == "Connecting…"; }));
    EXPECT_EQ(page->property("Accessible.name"), QVariant());
    // The illustration draws the rows' lines in the column's middle block.
    const QImage picture = window.grabWindow();
    // Of 105 samples along one row, more than 20 must be brighter than grey 8, enough to tell
    // drawn lines from a stray pixel while leaving room for gaps.
    int lit = 0;
    for (int x = 250; x < 460; x += 2)
        lit += qGray(picture.pixel(x, int(named("illustration")->mapToScene({0, 110}).y()))) > 8;
    EXPECT_GT(lit, 20);

    // Setting the fields alone tells the page nothing; announce does. The button is awaited
    // because it need not appear in the same instant.
    flow.done = {"a"};
    flow.state = FakeFlow::Setup::done;
    flow.announce();
    ASSERT_TRUE(waitUntil([this] { return named("continue")->isVisible(); }));
    EXPECT_EQ(status(0), "Configured");
    EXPECT_EQ(text("title"), "Your agents are connected");
    EXPECT_EQ(text("subtitle"), "Your agents now run through Corvane.");
    EXPECT_TRUE(model->continueEnabled());
    // The named item is a holder, and its first child is the button that takes the click.
    QQuickItem* button = named("continue")->childItems().first();
    QuickInput::click(button);
    EXPECT_EQ(flow.finishCalls, 1);
}

// Once the rows are done the page keeps its way on while the flow moves on to connectors.
TEST_F(ProgressPageTest, ContinueWaitsWhileTheFlowIsBusy) {
    flow.done = {"a"};
    flow.state = FakeFlow::Setup::done;
    flow.announce();
    ASSERT_TRUE(waitUntil([this] { return model->finished(); }));
    // Running again after the rows were done must not take the button away, only disable it, so
    // the click below has to leave finishCalls at 0.
    flow.state = FakeFlow::Setup::running;
    flow.connectors = true;
    flow.announce();
    EXPECT_EQ(text("title"), "Setting up connectors");
    EXPECT_TRUE(named("continue")->isVisible());
    EXPECT_FALSE(model->continueEnabled());
    QuickInput::click(named("continue")->childItems().first());
    EXPECT_EQ(flow.finishCalls, 0);

    flow.connectors = false;
    flow.state = FakeFlow::Setup::failed;
    flow.announce();
    EXPECT_EQ(text("title"), "Some settings need attention");
}

// A card's reading cross-fades from the words before: the new words go into the text that faded
// out, and the one shown keeps its words as it fades, so each change lays out one text.
TEST_F(ProgressPageTest, ACardsReadingFadesOverTheWordsBefore) {
    double now = 0.5;
    // The clock reads `now` by reference, so `now` is declared first and outlives it. Time then
    // moves when the test adds to it, whatever the speed of the machine.
    RouteClock::Override clock([&now] { return now; });
    auto* loop = page->findChild<StrategyLoopModel*>();
    ASSERT_TRUE(loop);
    std::vector<QQuickItem*> readings;
    // The function calls itself, which a lambda held in `auto` could not do by name. It visits
    // parents before children and siblings in order, so the upper card's two texts come first.
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == "reading")
            readings.push_back(item);
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(page.get());
    ASSERT_EQ(readings.size(), 4u) << "two a card";
    // The upper card's two texts.
    const std::array<QQuickItem*, 2> upper{readings[0], readings[1]};
    // textChanged belongs to the QML text type and not to QQuickItem, so it is connected by name
    // at run time, which takes a receiver with a declared slot.
    Tally laidOut;
    for (QQuickItem* text : upper)
        QObject::connect(text, SIGNAL(textChanged(QString)), &laidOut, SLOT(count()));
    int changes = 0;
    QObject::connect(loop, &StrategyLoopModel::upperReadingChanged, [&changes] { ++changes; });
    QString before = loop->upperReading();
    // At most 300 frames, 5 s of the clock, are stepped; the loop ends sooner once six changes
    // have been seen.
    for (int frame = 0; frame < 300 && changes < 6; ++frame) {
        now += 1.0 / 60;
        // The shared frame follows the clock a little later, so the model is read after it has
        // caught up. Exact equality works because the same number is handed through unchanged.
        ASSERT_TRUE(waitUntil([&] { return RouteFrame::shared().now() == now; }));
        if (loop->upperReading() == before)
            continue;
        const QString shown = loop->upperReading();
        // Which of the two texts holds the new words swaps with each change, so they are compared
        // as a set.
        const std::set<QString> texts{upper[0]->property("text").toString(),
                                      upper[1]->property("text").toString()};
        EXPECT_EQ(texts, (std::set<QString>{before, shown})) << frame;
        before = shown;
    }
    EXPECT_GE(changes, 4);
    // One text change for each new reading: had the old words been copied across as well, the
    // tally would be about twice as high.
    EXPECT_EQ(laidOut.counted, changes);
}

#include "ProgressPageGuiTest.moc"
