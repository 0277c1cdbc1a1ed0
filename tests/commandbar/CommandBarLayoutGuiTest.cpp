#include "CommandBarTestKit.h"
#include "ScriptedEngine.h"
#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarPlacement.h"
#include "commandbar/CommandBarViewModel.h"
#include "commandbar/SharedChats.h"
#include "deepsearch/LocalDeepSearch.h"
#include "index/SessionOpener.h"
#include "support/TestEnvironment.h"
#include "support/TextLayoutCheck.h"
#include "support/Wait.h"
#include "ui/Metrics.h"
#include "ui/ViewTestEnvironment.h"

#include <QQuickItem>
#include <QQuickView>
#include <functional>
#include <gtest/gtest.h>

// The command bar walked through its stages: in each, every text it draws can be read whole and
// lies in its window and its card or row, and the bar's card lies on a small and a large screen.

namespace {

using Sessions = std::vector<TestIndex::Session>;

// 60 characters, as a long session title runs.
const QString longTitle =
    QStringLiteral("Why does the login form fail after the refresh token expires");

Sessions named(const QStringList& titles) {
    Sessions out;
    for (qsizetype n = 0; n < titles.size(); ++n)
        out.push_back({.id = QStringLiteral("s%1").arg(n),
                       .title = titles[n],
                       .updated = 1700000000 - n * 60,
                       .cwd = QStringLiteral("/srv/projects/customer-portal-%1").arg(n)});
    return out;
}

const Sessions sample = named({"Session number 0", "Session number 1", "Session number 2"});
const Sessions longOnes = named({longTitle, longTitle + "?", QString(60, u'W')});

// Sessions whose turns run long: a pasted paragraph and an answer of many lines.
Sessions wordy() {
    Sessions out = longOnes;
    for (TestIndex::Session& session : out)
        session.turns = {QStringList(12, longTitle).join(' '),
                         QStringList(30, longTitle).join('\n'), QString(200, u'x'),
                         QStringList(8, longTitle).join(' ')};
    return out;
}

// A session whose search matches a turn before its last four, so its preview shows that turn
// above how it ended.
Sessions matchedEarly() {
    Sessions out = sample;
    out[0].turns = {"Where does the zebra crossing log go?",
                    "Into the audit table.",
                    "And the rest?",
                    "Elsewhere.",
                    "Thanks",
                    "Welcome"};
    return out;
}

// The bar over a test index of its own, with its time and animations stepped by the test.
struct LayoutBar {
    ViewTestEnvironment env;
    TestIndex sessions;
    std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
    std::unique_ptr<CommandBarController> controller;

    explicit LayoutBar(const Sessions& given) {
        for (const TestIndex::Session& session : given)
            sessions.add(session);
        controller = std::make_unique<CommandBarController>(
            *sessions.index, true, conversationServices(env.scheduler, engine));
        controller->staysOpen = true;
        controller->install(false);
    }
    ~LayoutBar() {
        controller->hide();
        waitUntil([&] { return model().idle(); });
    }
    CommandBarModel& model() { return controller->model(); }
    // Time runs on until the model's background work has published and the views have settled.
    void settle(int ms = 800) {
        waitUntil([&] { return model().idle(); });
        for (int i = 0; i < ms / 50; ++i) {
            nextTurn();
            env.advance(50);
        }
        waitUntil([&] { return model().idle(); });
        env.advance(50);
        controller->panel()->grabWindow();
    }
    void type(const QString& text) {
        model().setQuery(text);
        settle();
    }
    void converse(const QString& question) {
        model().deep()->enter();
        settle();
        model().setQuery(question);
        model().deep()->ask();
        settle();
    }
    void answer(const QString& text) {
        engine->searches.back()->onEvent(
            DeepSearchEvent::answer(text, {{"claude-code:s0", "the first"}, {"claude-code:s1", ""}},
                                    "Searched this computer"));
    }
    void sendSecond() {
        model().move(1);
        model().sendMode()->enter();
    }
    // One frame of a transition.
    void frame() {
        nextTurn();
        env.advance(16);
    }
    // A link to a shared chat is followed from another window, which the bar gave way to.
    void receiveByLink(const OpeningChat& chat) {
        controller->hide();
        settle();
        model().setOpening(chat);
    }
    // What the bar's model holds for what the bar draws: outside send mode, no send prefix.
    // A notice is drawn whole: a sentence with its middle cut out says nothing.
    std::vector<TextLayoutCheck::Expected> expected() {
        std::vector<TextLayoutCheck::Expected> out;
        if (model().notice())
            out.push_back({"footerNotice", *model().notice()});
        if (model().mode() != CommandBarModel::Mode::Send)
            out.push_back({"sendPrefix", QString()});
        return out;
    }
    std::vector<QQuickWindow*> windows() {
        std::vector<QQuickWindow*> shown;
        for (QQuickWindow* window :
             {(QQuickWindow*)controller->panel(), (QQuickWindow*)controller->openingLine()})
            if (window && window->isVisible())
                shown.push_back(window);
        return shown;
    }
};

// The bar's card where it opens on a screen of this size, against the screen's free area.
QStringList placementFaults(LayoutBar& bar, QSize screen) {
    QQuickItem* card = bar.controller->panel()->rootObject()->findChild<QQuickItem*>("card");
    if (!card || !bar.controller->panel()->isVisible())
        return {};
    const QRect area(QPoint(0, 0), screen);
    const auto anchor = CommandBarPlacement::anchor({{area, area}}, area.center());
    const QSize window(int(Metrics::commandBarWindowWidth()),
                       int(Metrics::commandBarWindowHeight()));
    const QRectF onScreen = card->mapRectToScene(card->boundingRect())
                                .translated(CommandBarPlacement::windowOrigin(*anchor, window));
    if (QRectF(area).contains(onScreen))
        return {};
    return {QStringLiteral("on a %1x%2 screen the card runs out of it")
                .arg(screen.width())
                .arg(screen.height())};
}

struct Stage {
    QString name;
    std::function<void(LayoutBar&)> reach;
    Sessions sessions = sample;
    // A transition read frame by frame once the stage is reached.
    std::function<void(LayoutBar&)> motion = {};
    // The mend it waits for, where the check still finds a fault (none: it reads whole).
    QString waitsFor = {};
};

std::vector<Stage> stages() {
    const SlackPerson dana{"U1", "Dana Scully", "dana@example.com", SlackPerson::Kind::person};
    const SlackPerson channel{"C1", QString(60, u'c'), std::nullopt, SlackPerson::Kind::channel};
    return {
        {"opened",
         [](LayoutBar&) {
         }},
        {"no sessions yet", [](LayoutBar&) {}, {}},
        {"typing with rows",
         [](LayoutBar& b) {
             b.type("Session");
         }},
        {"no results",
         [](LayoutBar& b) {
             b.type("zanzibar quokka");
         }},
        {"a long query",
         [](LayoutBar& b) {
             b.type(QString(60, u'q'));
         }},
        {"long titles", [](LayoutBar&) {}, longOnes},
        {"typing over long titles", [](LayoutBar& b) { b.type("login"); }, longOnes},
        {"the preview of a conversation",
         [](LayoutBar& b) {
             b.model().move(1);
             b.model().togglePreview();
         }},
        {"the preview of a long-titled conversation",
         [](LayoutBar& b) {
             b.model().move(1);
             b.model().togglePreview();
         },
         longOnes},
        {"the preview of a conversation whose turns run long",
         [](LayoutBar& b) {
             b.model().move(1);
             b.model().togglePreview();
         },
         wordy()},
        {"the preview of a search's match",
         [](LayoutBar& b) {
             b.type("zebra");
             b.model().move(0);
             b.model().togglePreview();
         },
         matchedEarly()},
        {"a chat offered",
         [](LayoutBar& b) {
             b.model().receiving()->setOffers(
                 {{"F1", longTitle, "codex", "Dana Scully",
                   QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)}});
         }},
        {"a notice",
         [](LayoutBar& b) {
             b.model().flash("Would resume \u201c" + longTitle + "\u201d", std::chrono::minutes(1));
         }},
        {"a long notice",
         [](LayoutBar& b) {
             b.model().flash(SessionOpener::goneFolderNote(b.model().rows()[0].session),
                             std::chrono::minutes(1));
         },
         longOnes},
        {"a notice of a session that may be open elsewhere",
         [](LayoutBar& b) {
             b.model().flash(SessionOpener::mayRunNote(b.model().rows()[0].session,
                                                       "Claude Code in a new tmux window"),
                             std::chrono::minutes(1));
         },
         longOnes},
        // The widest footer: every hint of a session, beside the index's progress.
        {"indexing with every hint",
         [](LayoutBar& b) {
             b.model().move(1);
             b.sessions.index->onProgress(
                 {.done = 12400, .total = 48000, .indexing = true, .stored = 3});
         }},
        {"Deep Search with no question yet",
         [](LayoutBar& b) {
             b.model().deep()->enter();
         }},
        {"Deep Search running",
         [](LayoutBar& b) {
             b.converse("which session fixed the login");
         }},
        {"Deep Search running with a long status",
         [](LayoutBar& b) {
             b.converse("which session fixed the login");
             b.engine->searches.back()->onEvent(
                 DeepSearchEvent::status("Reading \u201c" + longTitle + "\u201d and 41 more"));
         }},
        {"Deep Search answered",
         [](LayoutBar& b) {
             b.converse("which session fixed the login");
             b.answer("Two of them.");
         }},
        {"Deep Search answered at length",
         [](LayoutBar& b) {
             b.converse(QString(60, u'w'));
             b.answer(QStringList(20, longTitle).join(' '));
         },
         longOnes},
        // Past the card's full height: the thread scrolls, its top fading out.
        {"Deep Search answered past the card's height",
         [](LayoutBar& b) {
             b.converse(QString(60, u'w'));
             b.answer(QStringList(26, longTitle).join(' '));
         },
         longOnes},
        {"the preview of a card in a conversation",
         [](LayoutBar& b) {
             b.converse("which session fixed the login");
             b.answer("Two of them.");
             b.settle();
             b.model().move(-1);
             b.model().togglePreview();
         },
         longOnes},
        {"Deep Search failed",
         [](LayoutBar& b) {
             b.converse("which session fixed the login");
             b.engine->searches.back()->onEvent(DeepSearchEvent::failed(
                 "Deep Search could not reach the model gateway. Check the connection and try "
                 "again."));
         }},
        {"sending, choosing whom",
         [dana](LayoutBar& b) {
             SharedChats::setPeople({dana});
             b.sendSecond();
         }},
        {"sending, choosing among long names",
         [](LayoutBar& b) {
             SharedChats::setPeople(
                 {{"U2", QString(60, u'N'), QString(50, u'e') + "@example.com",
                   SlackPerson::Kind::person},
                  {"C2", QString(60, u'c'), std::nullopt, SlackPerson::Kind::channel}});
             b.sendSecond();
         },
         longOnes},
        // As many as are remembered: five.
        {"sending, choosing among five",
         [](LayoutBar& b) {
             std::vector<SlackPerson> five;
             for (int n = 0; n < 5; ++n)
                 five.push_back({QStringLiteral("U%1").arg(n), QStringLiteral("Person %1").arg(n),
                                 QStringLiteral("person%1@example.com").arg(n),
                                 SlackPerson::Kind::person});
             SharedChats::setPeople(five);
             b.sendSecond();
         }},
        {"sending a long title to a long channel",
         [channel](LayoutBar& b) {
             b.sendSecond();
             b.settle();
             b.model().sendMode()->choose(channel);
         },
         longOnes},
        {"sending from a conversation",
         [dana](LayoutBar& b) {
             SharedChats::setPeople({dana});
             b.converse("which session fixed the login");
             b.answer("Two of them.");
             b.settle();
             b.model().sendMode()->enter();
             b.settle();
             b.model().sendMode()->choose(dana);
         }},
        {"receiving a chat",
         [](LayoutBar& b) {
             b.receiveByLink({"codex", longTitle, {}});
         }},
        {"a chat that could not be received",
         [](LayoutBar& b) {
             b.receiveByLink({"codex", longTitle, "That chat is no longer in Slack."});
         }},
        // Keyword matches where the engine could not run, with the engine's own long reason.
        {"Deep Search answered by keywords, saying why",
         [](LayoutBar& b) {
             b.converse("which session fixed the login");
             b.engine->searches.back()->onEvent(DeepSearchEvent::answer(
                 "", {{"claude-code:s0", "the first"}},
                 LocalDeepSearch::couldNotRun(
                     "Deep Search needs Node.js 20.6 or later: this computer has 18.19.0, and "
                     "its own runtime is not installed")));
         },
         sample},
        // Frame by frame, into send mode and out of it again.
        {"entering send mode", [](LayoutBar& b) { b.type("login"); }, longOnes,
         [](LayoutBar& b) {
             b.sendSecond();
         }},
        {"leaving send mode from a search",
         [](LayoutBar& b) {
             b.type("login");
             b.sendSecond();
         },
         longOnes,
         [](LayoutBar& b) {
             b.model().sendMode()->leave();
         }},
        {"leaving send mode from a conversation",
         [](LayoutBar& b) {
             b.converse("which session fixed the login");
             b.answer("Two of them.");
             b.settle();
             b.model().sendMode()->enter();
         },
         sample,
         [](LayoutBar& b) {
             b.model().sendMode()->leave();
         }},
        {"entering Deep Search", [](LayoutBar&) {}, sample,
         [](LayoutBar& b) {
             b.model().deep()->enter();
         }},
    };
}

// Every stage, on the screen's free area given (none: the platform's own screen).
void readEveryStage(const std::optional<QRect>& area) {
    TestEnvironment::pinLocale("en_US");
    const QString where =
        area ? QStringLiteral(" on %1x%2").arg(area->width()).arg(area->height()) : QString();
    for (const Stage& stage : stages()) {
        SCOPED_TRACE(stage.name.toStdString());
        SharedChats::setPeople({});
        SharedChats::setOffers({});
        LayoutBar bar(stage.sessions);
        bar.controller->show();
        if (area) {
            const auto frame = CommandBarPlacement::frame({{*area, *area}}, area->center());
            ASSERT_TRUE(frame);
            bar.controller->view()->setCardFrame(frame->card, frame->cardRoom);
            bar.controller->panel()->setGeometry(frame->window);
        }
        ASSERT_TRUE(waitUntil([&] { return bar.model().rows().size() == stage.sessions.size(); }));
        bar.settle();
        stage.reach(bar);
        bar.settle();
        QStringList faults;
        if (stage.motion) {
            stage.motion(bar);
            faults = TextLayoutCheck::frames([&] { return bar.windows(); }, [&] { bar.frame(); },
                                             40, [&] { return bar.expected(); });
            bar.settle();
        }
        faults += TextLayoutCheck::faults(bar.windows(), bar.expected());
        if (!area)
            for (const QSize screen : {QSize(1280, 720), QSize(1920, 1080)})
                faults += placementFaults(bar, screen);
        TextLayoutCheck::keepPictures(bar.windows(), "bar " + stage.name + where);
        TextLayoutCheck::expectReadsWhole(stage.name + where, faults, stage.waitsFor);
    }
}

TEST(CommandBarLayout, EveryStageReadsWhole) {
    readEveryStage(std::nullopt);
}

// A 1366 × 768 and a 1280 × 720 screen at twice the scale: the card is cut to the screen and
// what it holds still reads whole or scrolls.
TEST(CommandBarLayout, EveryStageReadsWholeOnASmallScreen) {
    for (const QRect area : {QRect(0, 0, 683, 384), QRect(0, 0, 640, 360)})
        readEveryStage(area);
}

} // namespace
