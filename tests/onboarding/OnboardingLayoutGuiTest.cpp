#include "app/OnboardingPreview.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/PreviewFixture.h"
#include "graphics/RouteClock.h"
#include "menu/models/ModelCard.h"
#include "menu/models/WorkloadPicker.h"
#include "menu/models/WorkloadSettings.h"
#include "menu/panel/MenuPanelModel.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingPreviewAccess.h"
#include "onboarding/window/OnboardingLayout.h"
#include "onboarding/window/OnboardingWindow.h"
#include "support/FakeClock.h"
#include "support/QuickInput.h"
#include "support/TestEnvironment.h"
#include "support/TextLayoutCheck.h"
#include "support/Wait.h"
#include "ui/PopoverWindow.h"
#include "ui/ViewTestEnvironment.h"

#include <QGuiApplication>
#include <QJSValue>
#include <QMouseEvent>
#include <QQuickItem>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

// The onboarding window walked through every page and state, on the screen the test is given
// (1280×720 and 1920×1080, see CMakeLists.txt): in each, every text it draws can be read whole
// and lies in its window and its card or row, and the page's buttons keep the window's margin.

namespace {

using Access = OnboardingPreviewAccess;

// A page in a state on the preview's sample data, as `--onboarding-preview` shows it.
struct Shown {
    ViewTestEnvironment& env;
    FakeClock clock;
    std::shared_ptr<Companion> preview;
    std::unique_ptr<MenuPanelModel> panel;
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<OnboardingWindow> window;
    // The item the pointer rests on, if any: what its tip or card explains.
    QPointer<QQuickItem> hovered;

    Shown(ViewTestEnvironment& e, const QString& page) : env(e) {
        preview = std::make_shared<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        panel = std::make_unique<MenuPanelModel>(*preview);
        OnboardingServices services;
        services.clock = &clock;
        services.locate = [](const std::optional<QString>&) {
            return std::optional<ResolvedCLI>();
        };
        model = std::make_unique<OnboardingModel>(
            LaunchOptions(), preview, OnboardingPreview::connectorsOnly(page), std::move(services));
    }
    ~Shown() {
        window.reset();
        model->shutdown();
    }
    void open() {
        window = std::make_unique<OnboardingWindow>(
            *model, false,
            OnboardingCanvasModel::MenuPreview{
                QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuPreview.qml")),
                panel.get()});
        window->show();
    }
    // One frame: the window takes the size its page asks for.
    void frame() {
        nextTurn();
        env.advance(16);
        const QSize size = window->targetSize().toSize();
        if (window->size() != size)
            window->resize(size);
    }
    // The window takes the size its page asks for once the page has measured itself, and its
    // animations run to their end.
    void settle() {
        for (int ms = 0; ms < 1500; ms += 50) {
            nextTurn();
            env.advance(50);
            const QSize size = window->targetSize().toSize();
            if (window->size() != size)
                window->resize(size);
        }
        window->grabWindow();
    }
};

struct State {
    QString page;
    QString state;
    // What the line does beyond the preview's state, on the open window.
    std::function<void(Shown&)> then = {};
    QString name = {};
    // The mend it waits for, where the check still finds a fault (none: it reads whole).
    QString waitsFor = {};
    // A transition read frame by frame once the state is reached.
    std::function<void(Shown&)> motion = {};
    // A card the user opened from the preview lies over it and over the page, as a menu does,
    // and a click outside closes it: it keeps inside the window, which has no room beside the
    // preview for it.
    bool openedCard = false;
};

// The states that wait for a mend, by name.
const std::map<QString, QString> waits = {};

// The pointer comes to rest on the last shown item of a QML type in the window whose tile has
// a card to show (the tile in the bottom row, nearest what lies under the grid).
void hoverLast(Shown& s, const char* type) {
    QQuickItem* last = nullptr;
    QuickInput::find(s.window->root(), [&](QQuickItem* i) {
        const QVariant tile = i->property("tile");
        const QVariantMap fields =
            tile.canConvert<QJSValue>() ? tile.value<QJSValue>().toVariant().toMap() : tile.toMap();
        if (i->isVisible() &&
            QString::fromUtf8(i->metaObject()->className())
                .startsWith(QString::fromUtf8(type) + "_QMLTYPE") &&
            (fields.value("hoverable").toBool() || !fields.value("tooltip").toString().isEmpty()))
            last = i;
        return false;
    });
    ASSERT_NE(last, nullptr) << type;
    s.hovered = last;
    const QPointF at = last->mapToScene({last->width() / 2, last->height() / 2});
    QMouseEvent event(QEvent::MouseMove, at, s.window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(s.window.get(), &event);
}

// The window and the cards it shows beside or over itself, bottom first.
std::vector<QQuickWindow*> shownWindows(Shown& s) {
    std::vector<QQuickWindow*> shown{s.window.get()};
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* popover = dynamic_cast<PopoverWindow*>(w); popover && popover->isVisible())
            shown.push_back(popover);
    return shown;
}

// The first shown item of a QML type in the window or its cards.
QQuickItem* findShown(Shown& s, const char* type) {
    for (QQuickWindow* w : shownWindows(s))
        if (QQuickItem* found = QuickInput::find(w->contentItem(), [type](QQuickItem* i) {
                return i->isVisible() && QString::fromUtf8(i->metaObject()->className())
                                             .startsWith(QString::fromUtf8(type) + "_QMLTYPE");
            }))
            return found;
    return nullptr;
}

// An agent's model card opened over the preview and a workload opened in it: the workload's
// settings show, not a spinner, and the card draws the strategy its rules give.
void openWorkload(Shown& s) {
    s.preview->commands().openModels(QStringLiteral("codex"));
    s.settle();
    QQuickItem* view = findShown(s, "ModelCardView");
    ASSERT_NE(view, nullptr);
    auto* card = qobject_cast<ModelCard*>(view->property("card").value<QObject*>());
    ASSERT_NE(card, nullptr);
    card->workloads()->toggle(QStringLiteral("w1"));
    s.settle();
    QQuickItem* settings = findShown(s, "WorkloadSettingsCard");
    ASSERT_NE(settings, nullptr);
    auto* rules = qobject_cast<WorkloadSettings*>(settings->property("rules").value<QObject*>());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->state(), WorkloadSettings::State::Detail);
    QQuickItem* label = QuickInput::find(
        settings, [](QQuickItem* i) { return i->objectName() == QLatin1String("strategyLabel"); });
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible() && label->parentItem()->isVisible());
    EXPECT_EQ(label->property("text").toString(), rules->strategyLabel());
}

// What a tip or a card the pointer called up may not hide, though it lies over its neighbours:
// what it explains, the page's notice, and the page's buttons.
QStringList overlayFaults(Shown& s) {
    const auto named = [&](const char* name) {
        return QuickInput::find(s.window->root(), [&](QQuickItem* i) {
            return i->objectName() == QLatin1String(name) && i->isVisible();
        });
    };
    QStringList out;
    std::vector<QQuickWindow*> cards = shownWindows(s);
    cards.erase(cards.begin());
    for (QQuickItem* kept : {s.hovered.data(), named("note"), named("primary"), named("secondary")})
        if (kept) {
            out += TextLayoutCheck::tipFaults(s.window.get(), kept);
            const QRectF box = kept->mapRectToScene(kept->boundingRect())
                                   .translated(QPointF(s.window->position()));
            out += TextLayoutCheck::coveredBy(
                cards, box,
                kept == s.hovered ? QStringLiteral("what the card explains")
                                  : QStringLiteral("the page's ") + kept->objectName());
        }
    return out;
}

// A window far taller than what it shows has an empty field in it: between the texts and
// controls it draws, no gap runs on for more than a third of the window.
QStringList emptyFaults(OnboardingWindow& window) {
    std::vector<std::pair<double, double>> spans;
    QuickInput::find(window.root(), [&](QQuickItem* item) {
        double opacity = 1;
        for (QQuickItem* up = item; up; up = up->parentItem())
            opacity *= up->opacity();
        if (!item->isVisible() || opacity < 0.01 || item->width() < 1 || item->height() < 1)
            return false;
        const bool text =
            item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
        const bool button = item->objectName() == "primary" || item->objectName() == "secondary";
        // What the window and the clipping items round it let show: pages off to the side, or
        // clipped away, are not shown.
        QRectF box = item->mapRectToScene(item->boundingRect());
        box &= QRectF(0, 0, window.width(), window.height());
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem())
            if (up->clip())
                box &= up->mapRectToScene(up->boundingRect());
        if ((text || button) && !box.isEmpty())
            spans.emplace_back(box.top(), box.bottom());
        return false;
    });
    std::sort(spans.begin(), spans.end());
    double reached = spans.empty() ? 0 : spans.front().second;
    for (const auto& [top, bottom] : spans) {
        if (top - reached > window.height() / 3)
            return {QStringLiteral("the window shows %1 points of nothing from %2 down")
                        .arg(top - reached)
                        .arg(reached)};
        reached = std::max(reached, bottom);
    }
    return {};
}

// The buttons at the foot of a page keep the window's bottom margin.
QStringList marginFaults(OnboardingWindow& window) {
    QStringList out;
    const double floor = window.height() - OnboardingLayout::margin + 0.5;
    for (QQuickItem* button : window.root()->findChildren<QQuickItem*>())
        if ((button->objectName() == QLatin1String("primary") ||
             button->objectName() == QLatin1String("secondary")) &&
            button->isVisible() && button->opacity() > 0.01) {
            const QRectF box = button->mapRectToScene(button->boundingRect());
            if (box.bottom() > floor)
                out << QStringLiteral("\"%1\" ends %2 points above the window's bottom, not %3")
                           .arg(button->property("title").toString())
                           .arg(window.height() - box.bottom())
                           .arg(OnboardingLayout::margin);
        }
    return out;
}

std::vector<State> states() {
    std::vector<State> all;
    for (const QString& page : OnboardingPreview::pages())
        if (page != QLatin1String("prompt"))
            for (const QString& state : OnboardingPreview::states(page))
                all.push_back({page, state});
    // A sign-in given up in the browser: the button's title goes back to the one it had.
    all.push_back({"sign-in", "waiting",
                   [](Shown& s) { Access::setSignIn(*s.model, false, std::nullopt, false, false); },
                   "cancelled"});
    all.push_back({"sign-in", "waiting",
                   [](Shown& s) {
                       Access::setSignIn(*s.model, false, std::nullopt, false, false);
                       Access::setSignInError(*s.model,
                                              QStringLiteral("Sign-in didn't finish. Try again."));
                   },
                   "denied"});
    all.push_back({"connectors", "many",
                   [](Shown& s) {
                       Access::setCatalogNotice(
                           *s.model,
                           QStringLiteral("Couldn't connect GitHub. The CLI took too long to "
                                          "answer, and the catalog could not be read again "
                                          "either. Try again."));
                   },
                   "two-line notice"});
    // A page change, frame by frame: signed in, on to the agents.
    all.push_back({"sign-in", "done", {}, "going on to the agents", {}, [](Shown& s) {
                       OnboardingPreview::apply("agents", "list", *s.model, s.clock.now());
                   }});
    all.push_back({"agents", "mixed", [](Shown& s) { hoverLast(s, "HarnessTileCell"); },
                   "a tile's hover card"});
    all.push_back({"connectors", "notice", [](Shown& s) { hoverLast(s, "ConnectorTileCell"); },
                   "a tile's tip over the notice"});
    all.push_back(
        {"menu-bar", "default", openWorkload, "a workload opened in the model card", {}, {}, true});
    for (State& state : all) {
        const QString name =
            state.page + " " + state.state + (state.name.isEmpty() ? QString() : " " + state.name);
        if (waits.count(name))
            state.waitsFor = waits.at(name);
    }
    return all;
}

TEST(OnboardingLayout, EveryPageAndStateReadsWhole) {
    TestEnvironment::pinLocale("en_US");
    ViewTestEnvironment env;
    // The progress page's figures follow the routing clock, which would tick on in real time
    // and roll one figure over another while the check reads them.
    const RouteClock::Override still{[] {
        return 100.0;
    }};
    const QSize screen = QGuiApplication::primaryScreen()->size();
    TextLayoutCheck::BindingLoops loops;
    for (const State& line : states()) {
        const QString name = QStringLiteral("%1 %2%3").arg(
            line.page, line.state, line.name.isEmpty() ? QString() : " " + line.name);
        Shown shown(env, line.page);
        ASSERT_TRUE(
            OnboardingPreview::apply(line.page, line.state, *shown.model, shown.clock.now()))
            << name.toStdString();
        shown.open();
        ASSERT_NE(shown.window->root(), nullptr);
        shown.settle();
        if (line.then) {
            line.then(shown);
            shown.settle();
        }
        QStringList moving;
        if (line.motion) {
            line.motion(shown);
            moving = TextLayoutCheck::frames([&] { return shownWindows(shown); },
                                             [&] { shown.frame(); }, 40);
            shown.settle();
        }
        // Under the intro the window reads what the intro draws: its field hides the page,
        // which the window grows to show at the wipe (a growth this fixed window does not make).
        if (shown.model->step() == Onboarding::Step::intro)
            if (QQuickItem* pages = QuickInput::find(shown.window->root(), [](QQuickItem* i) {
                    return QString::fromUtf8(i->metaObject()->className())
                        .startsWith(QLatin1String("PageStack_QMLTYPE"));
                }))
                pages->setVisible(false);
        QStringList faults = moving + TextLayoutCheck::faults(shownWindows(shown)) +
                             marginFaults(*shown.window) + overlayFaults(shown);
        // The connectors window takes the height of what it shows.
        if (OnboardingPreview::connectorsOnly(line.page))
            faults += emptyFaults(*shown.window);
        faults += loops.take();
        if (line.openedCard)
            faults.removeIf([](const QString& f) { return f.contains(" is covered by a card"); });
        TextLayoutCheck::keepPictures(
            shownWindows(shown),
            QStringLiteral("%1x%2 %3").arg(screen.width()).arg(screen.height()).arg(name));
        TextLayoutCheck::expectReadsWhole(name, faults, line.waitsFor);
    }
}

// The start-at-login prompt's surfaces, each state on its own.
TEST(OnboardingLayout, ThePromptReadsWhole) {
    TestEnvironment::pinLocale("en_US");
    ViewTestEnvironment env;
    for (const QString& state : OnboardingPreview::states(QStringLiteral("prompt"))) {
        QPointer<QQuickWindow> window = OnboardingPreview::showPrompt(state);
        ASSERT_TRUE(window) << state.toStdString();
        for (int ms = 0; ms < 1500; ms += 50) {
            nextTurn();
            env.advance(50);
        }
        window->grabWindow();
        QStringList faults = TextLayoutCheck::faults({window.data()});
        // The prompt opens under the status item (the strip the preview places it at), leaving
        // its figure whole.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const bool underItem = state != "hidden" && state != "other-display";
        if (underItem)
            faults += TextLayoutCheck::coveredBy(
                {window.data()}, QRectF(screen.right() - 90, 0, 80, 24), "the status item");
        TextLayoutCheck::keepPictures({window.data()}, QStringLiteral("prompt ") + state);
        TextLayoutCheck::expectReadsWhole(QStringLiteral("prompt ") + state, faults);
        // The next state's surface replaces this one, which deletes itself.
        window->close();
    }
}

} // namespace
