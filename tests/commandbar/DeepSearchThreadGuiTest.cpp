// The Deep Search thread as the command bar draws it: the view model's values, a few pixels
// of the bar, and the cards' clicks.
#include "CommandBarTestKit.h"
#include "ScriptedEngine.h"
#include "commandbar/CommandBarController.h"
#include "commandbar/DeepSearchThreadModel.h"
#include "deepsearch/LocalDeepSearch.h"
#include "resources/Fonts.h"
#include "support/FakeScheduler.h"
#include "support/QuickInput.h"
#include "support/Wait.h"
#include "ui/HoverDelay.h"
#include "ui/ViewEnvironment.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Phase = DeepSearchMessage::Phase;

// A real command bar over two indexed sessions, driven by fake time and a scripted engine. Member
// order matters: the controller is declared last, so it is destroyed first, while the index, the
// scheduler and the environment it was given still exist. The service callbacks capture this, so a
// Bar has to stay where it was built.
struct Bar {
    TestIndex sessions;
    FakeScheduler time;
    // Holds pointers into time, so it has to be declared after it and is torn down before it.
    ViewEnvironment::Override environment{
        ViewEnvironment{&time, &time.clock(), nullptr, [] { return true; }, nullptr}};
    std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
    QStringList opened;
    std::unique_ptr<CommandBarController> controller;

    Bar() {
        Fonts::install();
        sessions.add({.id = "flux",
                      .title = "Fix the flux capacitor",
                      .updated = 1700000000,
                      .cwd = QString("/work/shop")});
        sessions.add({.id = "refund", .title = "Refund webhook retries", .updated = 1699990000});
        CommandBarController::Services services = quietServices(time);
        // Opening is only recorded: the key is noted and the two flags are ignored, so a test can
        // compare the exact list of sessions that were asked for.
        services.model.openSession = [this](const IndexedSession& s, bool, bool) {
            opened << s.key;
        };
        // Hands out the one shared engine, which is how a test reaches the searches the bar has
        // started.
        services.model.deepSearchEngine = [this] {
            return engine;
        };
        controller = std::make_unique<CommandBarController>(*sessions.index, true, services);
        controller->staysOpen = true;
        controller->install(false);
        controller->show();
        // 120 seconds after the flux session was last updated (1700000000), so its age is two
        // minutes whatever the real date is.
        time.clock().setNow(QDateTime::fromSecsSinceEpoch(1700000120, Qt::UTC));
    }
    // The model may still be looking sessions up on another thread, so the bar waits for it to
    // fall idle before the index and the engine go away.
    ~Bar() {
        controller->hide();
        waitUntil([&] { return controller->model().idle(); });
    }
    CommandBarModel& model() { return controller->model(); }
    // The visible items of that name, in drawing order (delegates are visual children only).
    QList<QQuickItem*> items(const char* name) {
        QList<QQuickItem*> found;
        // A std::function rather than auto, because the lambda has to call itself by name. A
        // parent is listed before its children, and an item inside a hidden parent counts as
        // hidden too.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                found << item;
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(controller->panel()->rootObject());
        return found;
    }
    // Brings the bar to the state most tests start from: message 0 is the question, message 1 the
    // answer with two cards, flux first. The query has to be entered and the fake time moved on
    // before answer(), which needs a search to have been started.
    void answered() {
        model().setQuery("where is the flux capacitor");
        model().deep()->enter();
        time.advance(300ms);
        answer(DeepSearchEvent::answer(
            "Fixed on Nov 14.",
            {{"claude-code:flux", "the duty cycle"}, {"claude-code:refund", ""}},
            "Searched this computer"));
    }
    // The named sessions are looked up off the main thread before the answer shows.
    void answer(const DeepSearchEvent& event) {
        // Answers the newest search, so there must be at least one: back() on an empty list is
        // undefined. The callback runs right here on the calling thread; the loop below then pumps
        // events so that results from the lookup can reach the model.
        engine->searches.back()->onEvent(event);
        waitUntil([&] {
            QCoreApplication::processEvents();
            return model().idle();
        });
    }
    // Scene coordinates are the window's own, which is what the mouse events below are given as
    // their position.
    QPointF centre(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }
    void doubleClick(QPointF at) {
        QQuickView* panel = controller->panel();
        // As a windowing system reports one: press, release, press, double click, release.
        for (auto type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // The buttons argument is the state after the event, so a release reports no button
            // held while the presses and the double click report the left one.
            QMouseEvent event(type, at, panel->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            // sendEvent delivers before it returns and does not take ownership, so an event on the
            // stack is fine.
            QCoreApplication::sendEvent(panel, &event);
        }
    }
};

} // namespace

// Calls the model's static functions directly, with no bar or window. The time is passed in, so
// the age on the card is fixed.
TEST(DeepSearchThreadModel, EachMessageShowsItsTextColourIconAndCards) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000120, Qt::UTC);
    IndexedSession session;
    session.key = "claude-code:flux";
    session.harness = "claude-code";
    session.cwd = "/work/shop";
    session.updated = now.addSecs(-120);
    const CommandBarRow card{session, "Fix the flux capacitor", "", false, std::nullopt};
    const auto person = DeepSearchThreadModel::fields(
        {1, DeepSearchMessage::Role::person, "where", Phase::done, {}, {}});
    EXPECT_TRUE(person.value("person").toBool());
    EXPECT_DOUBLE_EQ(person.value("fill").toDouble(), 0.15);
    const DeepSearchMessage answer{2,      DeepSearchMessage::Role::agent, "Here.", Phase::done,
                                   {card}, "Searched this computer"};
    const auto done = DeepSearchThreadModel::fields(answer);
    using Icon = DeepSearchThreadModel::Icon;
    EXPECT_EQ(Icon(done.value("icon").toInt()), Icon::None);
    // The red channel stands in for the whole colour: about 0.93 for a finished answer and 0.74
    // for the failed one below. The tolerance allows for rounding in QColor.
    EXPECT_NEAR(done.value("textColor").value<QColor>().redF(), 0.93, 0.01);
    // The second argument is the selected session's key. It equals the card's own key, so the card
    // comes back selected. Its place is the last part of /work/shop and the 120 seconds since the
    // update, giving "shop" and "2m".
    const auto cards = DeepSearchThreadModel::cards(answer, QString("claude-code:flux"), now);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].fields.value("place").toString(), "shop \u00B7 2m");
    EXPECT_TRUE(cards[0].fields.value("selected").toBool());
    const auto failed = DeepSearchThreadModel::fields(
        {2, DeepSearchMessage::Role::agent, "Deep Search took too long.", Phase::failed, {}, {}});
    EXPECT_EQ(Icon(failed.value("icon").toInt()), Icon::Failed);
    EXPECT_NEAR(failed.value("textColor").value<QColor>().redF(), 0.74, 0.01);
    // A stopped search shows no icon, just like a finished one; of the phases checked here only a
    // failure has its own.
    EXPECT_EQ(Icon(DeepSearchThreadModel::fields(
                       {2, DeepSearchMessage::Role::agent, "Stopped.", Phase::stopped, {}, {}})
                       .value("icon")
                       .toInt()),
              Icon::None);
}

TEST(DeepSearchThreadGui, TheAnswersCardsStandBelowItAndADoubleClickResumesOne) {
    Bar bar;
    bar.answered();
    // The cards' items are created some time after the model has its answer, so wait for both
    // before measuring anything.
    ASSERT_TRUE(waitUntil([&] { return bar.items("sessionCard").size() == 2; }));
    const QList<QQuickItem*> cards = bar.items("sessionCard");
    const QList<QQuickItem*> messages = bar.items("message");
    ASSERT_EQ(messages.size(), 2);
    // The question sits on the right, the answer on the left above its cards.
    QQuickItem* question = messages[0];
    EXPECT_LT(bar.centre(question).y(), bar.centre(cards[0]).y());
    QCoreApplication::processEvents();
    const QImage image = bar.controller->panel()->grabWindow();
    // The first card is selected: its fill is lighter than the second's.
    const auto fillAt = [&](QQuickItem* card) {
        // Samples each card at the same spot, 4 pixels in from its left edge and halfway down, so
        // that the two fills can be compared.
        const QPointF left = card->mapToScene(QPointF(4, card->height() / 2));
        return image.pixelColor(left.toPoint()).lightnessF();
    };
    // Lightness runs from 0 to 1; the 0.02 margin keeps two equal fills from passing through a
    // rounding difference.
    EXPECT_GT(fillAt(cards[0]), fillAt(cards[1]) + 0.02);

    // Uses the card that is not selected, so the opened key has to come from the click and not
    // from the selection. The exact list also proves that the two presses open the session just
    // once.
    bar.doubleClick(bar.centre(cards[1]));
    EXPECT_EQ(bar.opened, QStringList{"claude-code:refund"});
}

TEST(DeepSearchThreadGui, ASessionNamedTwiceIsHighlightedOnlyInTheLatestAnswer) {
    Bar bar;
    bar.answered();
    bar.model().setQuery("and the refund");
    // No fake time passes between ask() and the answer. The second search must already be the
    // newest, or the answer would go to the first one.
    bar.model().deep()->ask();
    bar.answer(DeepSearchEvent::answer("", {{"claude-code:flux", ""}}, "Searched this computer"));
    DeepSearchThreadModel view;
    view.setBar(&bar.model());
    // Messages count from 0: question, answer, follow-up, second answer. Flux is named in messages
    // 1 and 3, and the later one owns the highlight.
    EXPECT_EQ(view.selectionOwner(), 3);
    const auto& rows = view.messages()->rows();
    // A message's cards are a list model of their own, held as a pointer in its fields. Reads the
    // first card, which is flux in both answers; a message without cards must not be passed.
    const auto selected = [&](int message) {
        return rows[size_t(message)]
            .fields.value("cards")
            .value<KeyedListModel*>()
            ->rows()[0]
            .fields.value("selected")
            .toBool();
    };
    EXPECT_FALSE(selected(1));
    EXPECT_TRUE(selected(3));
}

// The keyword-only note names what is missing, however long: it wraps inside the card, and past
// two lines ends in an ellipsis and is read whole in its tip.
TEST(DeepSearchThreadGui, AKeywordOnlyNoteStaysInTheCardAndIsReadWhole) {
    const QString reason = "Deep Search needs Node.js 20.6 or later to run its engine, this "
                           "computer has 18.19, and its own runtime is not installed";
    // The reason given once fits in two lines; three copies joined with "; " do not, so that note
    // has to be elided.
    const struct {
        QString note;
        bool elided;
    } rows[] = {{LocalDeepSearch::couldNotRun(reason), false},
                {LocalDeepSearch::couldNotRun(QStringList(3, reason).join("; ")), true}};
    for (const auto& [note, elides] : rows) {
        Bar bar;
        bar.model().setQuery("where is the flux capacitor");
        bar.model().deep()->enter();
        bar.time.advance(300ms);
        bar.answer(DeepSearchEvent::answer("", {{"claude-code:flux", ""}}, note));
        bar.time.advance(1000ms);
        QQuickItem* footnote = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The note, then how long the search took.
            for (QQuickItem* item : bar.items("footnote"))
                if (item->property("text").toString().startsWith(note))
                    footnote = item;
            return footnote != nullptr;
        }));
        // value(0) gives null for an empty list where [0] would be out of range, so a missing card
        // fails the next check instead of crashing.
        QQuickItem* card = bar.items("card").value(0);
        ASSERT_NE(card, nullptr);
        // Mapped into the card's coordinates, so its right edge can be held against the card's
        // width.
        const QRectF drawn = footnote->mapRectToItem(card, footnote->boundingRect());
        EXPECT_LE(drawn.right(), card->width()) << note.toStdString();
        const bool elided = footnote->property("truncated").toBool();
        EXPECT_EQ(elided, elides) << note.toStdString();
        if (!elided)
            continue;
        // Its tip shows the whole note once the pointer rests on it.
        QQuickView& panel = *bar.controller->panel();
        const QPointF at = bar.centre(footnote);
        QMouseEvent move(QEvent::MouseMove, at, panel.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &move);
        // 50 ms past the hover delay, in fake time, so the test does not really wait for the tip.
        bar.time.advance(std::chrono::milliseconds(HoverDelay::delay + 50));
        EXPECT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            // An elided text item still reports its whole string, so the tip is recognised as a
            // second visible text item with the same string, and the footnote itself has to be
            // ruled out.
            return QuickInput::find(panel.contentItem(), [&](QQuickItem* i) {
                       return i->inherits("QQuickText") && i->isVisible() &&
                              i->property("text") == footnote->property("text") && i != footnote;
                   }) != nullptr;
        }));
    }
}
