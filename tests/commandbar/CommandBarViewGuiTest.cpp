#include "CommandBarTestKit.h"
#include "ScriptedEngine.h"
#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarViewModel.h"
#include "commandbar/SharedChats.h"
#include "resources/Fonts.h"
#include "support/FakeScheduler.h"
#include "support/TextLayoutCheck.h"
#include "support/Wait.h"
#include "ui/SteppedAnimationDriver.h"
#include "ui/ViewEnvironment.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Stage = CommandBarViewModel::Stage;

namespace {

// A bar over a test index with three sessions, on fake time; Deep Search is available so the
// conversation stage can be reached.
struct Bar {
    TestIndex sessions;
    FakeScheduler time;
    bool reduce = false;
    ViewEnvironment::Override environment{
        ViewEnvironment{&time, &time.clock(), nullptr, [this] { return reduce; }, nullptr}};
    std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
    std::unique_ptr<CommandBarController> controller;

    Bar() {
        Fonts::install();
        for (int n = 0; n < 3; ++n)
            sessions.add({.id = QStringLiteral("s%1").arg(n),
                          .title = QStringLiteral("Session number %1").arg(n),
                          .updated = 1700000000 - n * 60});
        controller = std::make_unique<CommandBarController>(*sessions.index, true,
                                                            conversationServices(time, engine));
        controller->staysOpen = true;
        controller->install(false);
    }
    ~Bar() {
        controller->hide();
        waitUntil([&] { return controller->model().idle(); });
    }
    CommandBarModel& model() { return controller->model(); }
    CommandBarViewModel& view() { return *controller->view(); }
    QQuickItem* item(const char* name) {
        return controller->panel()->rootObject()->findChild<QQuickItem*>(name);
    }
    void showWithRows(size_t count = 3) {
        controller->show();
        ASSERT_TRUE(waitUntil([&] { return model().rows().size() == count && model().idle(); }));
        ASSERT_TRUE(waitUntil([&] { return item("card") && item("card")->height() == 452; }));
    }
    QImage grab() { return controller->panel()->grabWindow(); }
    // The bar in send mode, entered from quick search or from a conversation.
    void sendFrom(bool conversation) {
        ASSERT_NO_FATAL_FAILURE(showWithRows());
        if (conversation) {
            ASSERT_NO_FATAL_FAILURE(converse());
        }
        model().sendMode()->enter();
        time.advance(190ms);
    }
    // A question in Deep Search answered with cards of the first two sessions.
    void converse(const QString& question = "which session") {
        if (model().mode() != CommandBarModel::Mode::Deep) {
            model().deep()->enter();
            time.advance(190ms);
        }
        model().setQuery(question);
        model().deep()->ask();
        engine->searches.back()->onEvent(DeepSearchEvent::answer(
            "Two of them.", {{"claude-code:s0", "the first"}, {"claude-code:s1", ""}},
            "Searched this computer"));
        ASSERT_TRUE(waitUntil([&] { return !model().deep()->working() && model().idle(); }));
        ASSERT_EQ(model().deep()->thread().back().sessions.size(), 2u);
    }
    // The item's box in the window, when it is drawn at all.
    static std::optional<QRectF> drawn(QQuickItem* item) {
        double opacity = 1;
        for (QQuickItem* up = item; up; up = up->parentItem())
            opacity *= up->opacity();
        if (!item->isVisible() || opacity < 0.01 || item->width() <= 0 || item->height() <= 0)
            return std::nullopt;
        return item->mapRectToScene(item->boundingRect());
    }
    std::vector<QRectF> drawnNamed(const char* name) {
        std::vector<QRectF> out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String(name))
                if (const auto box = drawn(item))
                    out.push_back(*box);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(controller->panel()->rootObject());
        return out;
    }
    // The pointer moved to a point of the item, with no button down.
    void point(QQuickItem* item, QPointF at) {
        const QPointF local = item->mapToScene(at);
        QMouseEvent move(QEvent::MouseMove, local, local, controller->panel()->mapToGlobal(local),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller->panel(), &move);
    }
    QColor pixel(const QImage& image, QQuickItem* item, QPointF at) {
        const QPointF p = item->mapToScene(at) * image.devicePixelRatio();
        return image.pixelColor(p.toPoint());
    }
    void key(int code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(controller->panel(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(controller->panel(), &release);
    }
};

double lightness(const QImage& image, int x, int y) {
    return image.pixelColor(x, y).lightnessF();
}

} // namespace

TEST(CommandBarViewGui, AModeChangeFoldsTheCardFirstAndOpensItAFifthOfASecondLater) {
    Bar bar;
    std::vector<Stage> stages;
    QObject::connect(&bar.view(), &CommandBarViewModel::stageChanged,
                     [&] { stages.push_back(bar.view().stage()); });
    bar.model().deep()->enter();
    EXPECT_EQ(bar.view().stage(), Stage::Folded);
    EXPECT_EQ(bar.view().barHeight(), 58);
    bar.time.advance(189ms);
    EXPECT_EQ(bar.view().stage(), Stage::Folded);
    bar.time.advance(1ms);
    EXPECT_EQ(bar.view().stage(), Stage::Conversation);
    EXPECT_EQ(bar.view().barHeight(), 452); // an empty thread: the least height

    // Back and forth within the fold: the list, never the conversation.
    bar.model().deep()->leave();
    bar.time.advance(190ms);
    ASSERT_EQ(bar.view().stage(), Stage::List);
    stages.clear();
    bar.model().deep()->enter();
    bar.time.advance(100ms);
    bar.model().deep()->leave();
    bar.time.advance(400ms);
    EXPECT_EQ(stages, (std::vector<Stage>{Stage::Folded, Stage::Folded, Stage::List}));

    // Less motion: straight to the target.
    bar.reduce = true;
    bar.model().deep()->enter();
    EXPECT_EQ(bar.view().stage(), Stage::Conversation);
    EXPECT_EQ(bar.view().stageDuration(), 0);
}

TEST(CommandBarViewGui, EachStageDrawsItsCardAndTheSelectedRowStandsOut) {
    Bar bar;
    bar.showWithRows();
    bar.model().move(1);
    ASSERT_TRUE(waitUntil([&] { return bar.model().selection() == bar.model().rows()[1].id(); }));
    QCoreApplication::processEvents();

    // The list: rows are 51 apart from 84 down; the second one is selected.
    const QImage list = bar.grab();
    const int firstRow = 84 + 25, secondRow = firstRow + 51;
    EXPECT_GT(lightness(list, 72, secondRow), lightness(list, 72, firstRow) + 0.02);
    EXPECT_LT(lightness(list, 72, firstRow), 0.2); // the dark surface
    // Below the card lies the bare window.
    EXPECT_EQ(list.pixelColor(400, 20 + 452 + 40), list.pixelColor(400, 740));

    // Folded: only the input row is left of the card.
    bar.model().deep()->enter();
    ASSERT_TRUE(waitUntil([&] { return bar.item("card")->height() == 58; }))
        << bar.item("card")->height();
    const QImage folded = bar.grab();
    EXPECT_NE(folded.pixelColor(72, 100), list.pixelColor(72, 100));
    EXPECT_EQ(folded.pixelColor(400, 40), list.pixelColor(400, 40)); // the input row stays

    // The conversation: the card at its least height with the empty thread's invitation.
    bar.time.advance(190ms);
    ASSERT_TRUE(waitUntil([&] { return bar.item("card")->height() == 452; }));
    const QImage conversation = bar.grab();
    int bright = 0;
    for (int y = 170; y < 240; ++y)
        for (int x = 250; x < 550; ++x)
            bright += lightness(conversation, x, y) > 0.6 ? 1 : 0;
    EXPECT_GT(bright, 20);
    // Past the card's rounded top corners lies the bare window, as in the list stage.
    for (const QPoint corner : {QPoint(62, 22), QPoint(737, 22)})
        EXPECT_EQ(conversation.pixelColor(corner), list.pixelColor(corner))
            << corner.x() << "," << corner.y();
}

TEST(CommandBarViewGui, TheFieldSendsEveryKeystrokeAndTakesTheModelsTextWithoutMovingTheCaret) {
    Bar bar;
    bar.showWithRows();
    QQuickItem* field = bar.item("field");
    ASSERT_TRUE(field);
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    QStringList seen;
    QObject::connect(&bar.model(), &CommandBarModel::queryChanged,
                     [&] { seen << bar.model().query(); });
    bar.key(Qt::Key_X, "x");
    bar.key(Qt::Key_Y, "y");
    bar.key(Qt::Key_Z, "z");
    EXPECT_EQ(seen, QStringList({"x", "xy", "xyz"}));
    EXPECT_EQ(field->property("cursorPosition").toInt(), 3);
    bar.key(Qt::Key_Left, "");
    bar.key(Qt::Key_A, "a");
    EXPECT_EQ(bar.model().query(), "xyaz");
    EXPECT_EQ(field->property("cursorPosition").toInt(), 3); // the echo left the caret

    bar.model().setQuery("");
    EXPECT_EQ(field->property("text").toString(), "");
    EXPECT_EQ(field->property("cursorPosition").toInt(), 0);
    bar.model().setQuery("hello");
    EXPECT_EQ(field->property("text").toString(), "hello");
    EXPECT_EQ(field->property("cursorPosition").toInt(), 5);

    // A smaller face keeps the selection.
    QMetaObject::invokeMethod(field, "select", Q_ARG(int, 1), Q_ARG(int, 3));
    field->setProperty("size", 15.0);
    EXPECT_EQ(field->property("selectionStart").toInt(), 1);
    EXPECT_EQ(field->property("selectionEnd").toInt(), 3);

    // Showing again hands the focus back to the field once.
    field->setFocus(false);
    bar.controller->hide();
    bar.controller->show();
    EXPECT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
}

TEST(CommandBarViewGui, TheOpeningLineComesAndGoesAndStaysForAChatThatArrivesWhileItFades) {
    Bar bar;
    bar.model().setOpening(CommandBarModel::OpeningChat{"claude-code", "Fix the login race", {}});
    QQuickView* line = bar.controller->openingLine();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->rootObject()->property("text").toString(),
              "Opening \u201cFix the login race\u201d in Claude\u2026");
    EXPECT_FALSE(line->rootObject()->property("failed").toBool());

    bar.model().setOpening(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !line->isVisible(); }));

    bar.model().setOpening(CommandBarModel::OpeningChat{"codex", "", {}});
    bar.model().setOpening(std::nullopt);
    bar.model().setOpening(
        CommandBarModel::OpeningChat{"codex", "", "That chat is no longer in Slack."});
    // The fade-out gave way to the new chat's fade-in, which ends with the line fully shown.
    EXPECT_TRUE(waitUntil([&] { return line->opacity() == 1.0; }));
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->rootObject()->property("failed").toBool());
}

TEST(CommandBarViewGui, SendModeNamesTheChatAndRecipientAndTheBadgeShowsItsCardWhileHovered) {
    Bar bar;
    bar.sessions.add({.id = "long",
                      .title = "Why does the login form fail after the token refresh?",
                      .updated = 1700000100,
                      .cwd = "/srv/site",
                      .summary = "The refresh token expired before the form posted."});
    bar.showWithRows(4);
    for (const CommandBarRow& row : bar.model().rows())
        if (row.session.title.startsWith("Why"))
            bar.model().select(row.id());
    bar.model().sendMode()->enter();
    ASSERT_EQ(bar.model().mode(), CommandBarModel::Mode::Send);
    bar.time.advance(190ms);
    QQuickItem* prefix = bar.item("sendPrefix");
    QQuickItem* badge = bar.item("chatBadge");
    QQuickItem* card = bar.item("chatDetails");
    QQuickItem* chip = bar.item("recipientChip");
    ASSERT_TRUE(prefix && badge && card && chip);
    ASSERT_TRUE(waitUntil([&] {
        return prefix->opacity() == 1 && bar.item("card")->height() == 452;
    })) << prefix->opacity()
        << " " << bar.item("card")->height();
    EXPECT_EQ(bar.view().sendPrefix().shortTitle, "Why does the l\u2026");
    EXPECT_FALSE(chip->isVisible()); // nobody chosen yet
    EXPECT_FALSE(card->isVisible());
    // The field starts after the prefix, pulled 5 closer.
    EXPECT_EQ(bar.item("field")->x(), prefix->x() + prefix->width() + 7);

    bar.model().sendMode()->choose(
        SlackPerson{"C1", "ops-alerts", std::nullopt, SlackPerson::Kind::channel});
    ASSERT_TRUE(waitUntil([&] { return chip->opacity() == 1 && chip->scale() == 1; }));
    EXPECT_EQ(bar.view().sendPrefix().chip, "#ops-alerts");
    const QImage plain = bar.grab();
    // The chip's capsule stands out from the input row just past its end.
    const QPointF chipEdge(4, chip->height() / 2);
    EXPECT_GT(bar.pixel(plain, chip, chipEdge).lightnessF(),
              bar.pixel(plain, chip, {chip->width() + 6, chip->height() / 2}).lightnessF() + 0.05);

    // Resting on the badge shows the card a quarter second later, above the badge and inside
    // the bar; the badge's capsule brightens.
    const QPointF badgeEnd(badge->width() - 4, badge->height() / 2);
    bar.point(badge, badgeEnd);
    bar.time.advance(249ms);
    EXPECT_FALSE(bar.model().sendMode()->detailsShown());
    bar.time.advance(1ms);
    ASSERT_TRUE(bar.model().sendMode()->detailsShown());
    const QRectF badgeRect = badge->mapRectToScene(badge->boundingRect());
    const auto cardRect = [&] {
        return card->mapRectToScene(card->boundingRect());
    };
    ASSERT_TRUE(waitUntil([&] {
        return card->opacity() == 1 && std::abs(cardRect().bottom() - (badgeRect.top() - 9)) < 0.5;
    }));
    EXPECT_TRUE(bar.item("card")
                    ->mapRectToScene(bar.item("card")->boundingRect())
                    .contains(cardRect())); // not cut off by the bar's edge
    const QImage detailed = bar.grab();
    const QColor surface =
        bar.pixel(detailed, card, {card->width() - 6, card->height() - 5}); // its padding
    EXPECT_NEAR(surface.redF(), 0.13, 0.01);
    EXPECT_NEAR(surface.greenF(), 0.13, 0.01);
    EXPECT_NEAR(surface.blueF(), 0.15, 0.01);
    EXPECT_GT(bar.pixel(detailed, badge, badgeEnd).lightnessF(),
              bar.pixel(plain, badge, badgeEnd).lightnessF() + 0.02);

    // The card takes no pointer: moving onto it leaves the badge, which hides the card at once.
    bar.point(card, {card->width() / 2, card->height() - 5});
    EXPECT_FALSE(bar.model().sendMode()->detailsShown());
    EXPECT_TRUE(waitUntil([&] { return !card->isVisible(); }));
}

TEST(CommandBarViewGui, SendingFromAConversationDrawsThePaneInThePlaceOfTheThread) {
    Bar bar;
    SharedChats::setPeople({{"U1", "Dana Scully", "dana@example.com", SlackPerson::Kind::person},
                            {"C1", "ops-alerts", std::nullopt, SlackPerson::Kind::channel}});
    bar.showWithRows();
    // Two answers: a thread taller than its area, so it reaches up where the pane's rows go.
    bar.converse();
    bar.converse("and before that");
    ASSERT_TRUE(waitUntil([&] { return bar.drawnNamed("sessionCard").size() == 4; }));
    bar.model().sendMode()->enter();
    ASSERT_EQ(bar.model().mode(), CommandBarModel::Mode::Send);
    ASSERT_TRUE(waitUntil([&] {
        return bar.drawnNamed("personRow").size() == 2 && bar.item("sendPane")->opacity() == 1 &&
               bar.item("card")->height() == bar.view().conversationHeight();
    }));
    std::vector<QRectF> thread = bar.drawnNamed("message");
    const std::vector<QRectF> cards = bar.drawnNamed("sessionCard");
    thread.insert(thread.end(), cards.begin(), cards.end());
    for (const QRectF& row : bar.drawnNamed("personRow"))
        for (const QRectF& shown : thread)
            EXPECT_FALSE(row.intersects(shown)) << row.y() << " against " << shown.y();

    // Back in the conversation the thread shows again, without the pane.
    bar.model().sendMode()->leave();
    EXPECT_TRUE(waitUntil([&] {
        return bar.drawnNamed("sessionCard").size() == 4 && bar.drawnNamed("personRow").empty();
    }));
}

TEST(CommandBarViewGui, SpaceOnACardOfTheConversationShowsThatSessionsPreview) {
    Bar bar;
    bar.showWithRows();
    bar.converse();
    bar.key(Qt::Key_Down, ""); // the keyboard moves the selection: the preview may open
    bar.key(Qt::Key_Space, " ");
    ASSERT_TRUE(waitUntil([&] { return bar.model().preview() && bar.model().idle(); }));
    const QString facts = bar.view().preview().facts;
    EXPECT_TRUE(facts.startsWith("Claude Code \u00b7 ")) << facts.toStdString();
    QQuickItem* slot = bar.item("threadPreview");
    ASSERT_TRUE(slot);
    ASSERT_TRUE(waitUntil([&] {
        const auto box = Bar::drawn(slot);
        return box && slot->childItems().size() == 1 && slot->childItems()[0]->opacity() == 1;
    }));
    QStringList texts;
    for (QQuickItem* item : slot->findChildren<QQuickItem*>())
        if (Bar::drawn(item) && item->property("text").isValid())
            texts << item->property("text").toString();
    EXPECT_TRUE(texts.contains("Session number 1")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(facts)) << texts.join(" | ").toStdString();
    // It covers the thread area, and the thread under it is not drawn.
    EXPECT_EQ(*Bar::drawn(slot), *Bar::drawn(bar.item("threadArea")));
    EXPECT_TRUE(waitUntil([&] { return bar.drawnNamed("sessionCard").empty(); }));

    bar.key(Qt::Key_Space, " ");
    EXPECT_TRUE(waitUntil([&] { return bar.drawnNamed("sessionCard").size() == 2; }));
}

// Every frame of a fold and unfold, on the fake clock, keeps the whole input row inside the
// card; leaving send mode folds the pane away with the card.
TEST(CommandBarViewGui, EveryFrameOfAStageChangeKeepsTheInputRowInsideTheCard) {
    Bar bar;
    SharedChats::setPeople({{"U1", "Dana Scully", "dana@example.com", SlackPerson::Kind::person}});
    bar.showWithRows();
    SteppedAnimationDriver frames;
    struct Change {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Change> changes{
        {"into Deep Search",
         [&] {
             bar.model().deep()->enter();
         }},
        {"an answer grows the thread",
         [&] {
             bar.model().setQuery("which session");
             bar.model().deep()->ask();
             bar.engine->searches.back()->onEvent(DeepSearchEvent::answer(
                 "Two of them.", {{"claude-code:s0", ""}, {"claude-code:s1", ""}}, "Searched"));
         }},
        {"back to the list",
         [&] {
             bar.model().deep()->leave();
         }},
        {"into send mode",
         [&] {
             bar.model().sendMode()->enter();
         }},
        {"out of send mode",
         [&] {
             bar.model().sendMode()->leave();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.act();
        bool paneFolds = false;
        for (int t = 0; t < 900; t += 10) {
            bar.time.advance(10ms);
            frames.step(10);
            QCoreApplication::processEvents();
            bar.grab();
            const QRectF card = *Bar::drawn(bar.item("card"));
            const QRectF input =
                bar.item("inputRow")->mapRectToScene(bar.item("inputRow")->boundingRect());
            ASSERT_GE(input.top(), card.top() - 0.01) << t << " ms";
            ASSERT_LE(input.bottom(), card.bottom() + 0.01) << t << " ms, card " << card.height();
            if (card.height() > 200 && !bar.drawnNamed("personRow").empty())
                paneFolds = true;
        }
        if (QByteArray(change.name) == "out of send mode") {
            EXPECT_TRUE(paneFolds); // the pane stays while the card folds
        }
    }
}

// Leaving send mode fades the pane out over several frames, showing to the end the people it
// showed last: never an emptied pane, nor the pane of the draft as it began.
TEST(CommandBarViewGui, LeavingSendModeFadesOutThePaneAsItWasDrawn) {
    for (const bool fromConversation : {true, false}) {
        SCOPED_TRACE(fromConversation ? "from a conversation" : "from quick search");
        Bar bar;
        SharedChats::setPeople(
            {{"U1", "Dana Scully", "dana@example.com", SlackPerson::Kind::person},
             {"C1", "ops-alerts", std::nullopt, SlackPerson::Kind::channel}});
        ASSERT_NO_FATAL_FAILURE(bar.sendFrom(fromConversation));
        QQuickItem* pane = bar.item("sendPane");
        ASSERT_TRUE(pane);
        ASSERT_TRUE(waitUntil(
            [&] { return bar.drawnNamed("personRow").size() == 2 && pane->opacity() == 1; }));
        // A name typed after the pane opened narrows it to one.
        bar.model().setQuery("ops");
        ASSERT_TRUE(waitUntil([&] { return bar.drawnNamed("personRow").size() == 1; }));
        SteppedAnimationDriver frames;
        bar.model().sendMode()->leave();
        int fading = 0;
        for (int t = 0; t < 600; t += 10) {
            bar.time.advance(10ms);
            frames.step(10);
            QCoreApplication::processEvents();
            bar.grab();
            if (!Bar::drawn(pane))
                continue;
            EXPECT_EQ(pane->property("pane").value<SendPaneValue>().content,
                      SendChatPaneRules::Content::People)
                << t << " ms";
            // Faint as they grow at the fade's end, the rows are still there.
            int rows = 0;
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (!item->isVisible())
                    return;
                rows += item->objectName() == QLatin1String("personRow");
                for (QQuickItem* child : item->childItems())
                    walk(child);
            };
            walk(pane);
            EXPECT_EQ(rows, 1) << t << " ms";
            if (pane->opacity() < 1)
                ++fading;
        }
        EXPECT_FALSE(Bar::drawn(pane));
        if (fromConversation) {
            EXPECT_GE(fading, 5); // 160 ms of fade, not one frame
        }
    }
}

// Leaving send mode draws no bar of two modes in any frame: the prefix ("Send", the chat,
// "to") goes in one step, the prompt of the mode the bar goes back to showing from the first
// frame, and the result list stays away while the card folds from the send pane.
TEST(CommandBarViewGui, LeavingSendModeNeverDrawsAMixedBar) {
    for (const bool fromConversation : {false, true}) {
        SCOPED_TRACE(fromConversation ? "from a conversation" : "from quick search");
        Bar bar;
        SharedChats::setPeople(
            {{"U1", "Dana Scully", "dana@example.com", SlackPerson::Kind::person}});
        ASSERT_NO_FATAL_FAILURE(bar.sendFrom(fromConversation));
        QQuickItem* prefix = bar.item("sendPrefix");
        ASSERT_TRUE(prefix);
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return Bar::drawn(prefix) && prefix->opacity() == 1;
        }));
        SteppedAnimationDriver frames;
        bar.model().sendMode()->leave();
        for (int t = 0; t < 600; t += 10) {
            bar.time.advance(10ms);
            frames.step(10);
            QCoreApplication::processEvents();
            bar.grab();
            TextLayoutCheck::keepPictures({bar.controller->panel()},
                                          QStringLiteral("leaving send %1 %2 ms")
                                              .arg(fromConversation)
                                              .arg(t, 3, 10, QChar('0')));
            EXPECT_FALSE(Bar::drawn(prefix)) << t << " ms";
            EXPECT_TRUE(Bar::drawn(bar.item("prompt"))) << t << " ms";
            if (bar.view().stage() == Stage::Folded) {
                EXPECT_FALSE(Bar::drawn(bar.item("listArea"))) << t << " ms";
            }
        }
    }
}

// Whatever the bar selects when it opens again is a row the list shows, so Return opens what
// the user sees selected; a selection that is still shown is kept.
TEST(CommandBarViewGui, ReopeningSelectsOnlyARowTheListShows) {
    Bar bar;
    for (int n = 3; n < 20; ++n)
        bar.sessions.add({.id = QStringLiteral("s%1").arg(n),
                          .title = QStringLiteral("Session number %1").arg(n),
                          .updated = 1700000000 - n * 40000});
    bar.showWithRows(20);
    QQuickItem* list = bar.item("list");
    ASSERT_TRUE(list);
    // The selected row lies whole inside the list's box.
    const auto selectedShown = [&] {
        bar.grab();
        const QRectF view = list->mapRectToScene(list->boundingRect());
        bool shown = false;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->isVisible() && item->property("selected").toBool())
                shown = shown || view.contains(item->mapRectToScene(item->boundingRect()));
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(list);
        return shown;
    };
    const auto reopen = [&](size_t rows) {
        bar.controller->hide();
        if (rows == 21) // newer work arrived while the bar was away: it opens with that on top
            bar.sessions.add({.id = "new", .title = "A new session", .updated = 1700000500});
        bar.controller->show();
        return waitUntil([&] { return bar.model().rows().size() == rows && bar.model().idle(); });
    };

    bar.model().move(15); // a week old
    ASSERT_TRUE(waitUntil(selectedShown));
    const QString old = *bar.model().selection();
    ASSERT_TRUE(reopen(21));
    EXPECT_TRUE(waitUntil(selectedShown)) << bar.model().selection()->toStdString();
    ASSERT_TRUE(bar.model().selected());
    EXPECT_TRUE(*bar.model().selection() == old ||
                *bar.model().selection() == bar.model().rows().front().id());

    bar.model().move(-100);
    bar.model().move(2);
    const QString near = *bar.model().selection();
    ASSERT_TRUE(reopen(21));
    EXPECT_TRUE(waitUntil(selectedShown));
    EXPECT_EQ(*bar.model().selection(), near);
}
