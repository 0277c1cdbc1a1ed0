#include "StandInMenuBar.h"
#include "companion/Account.h"
#include "companion/HarnessActions.h"
#include "companion/ModelPickerTab.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/Workloads.h"
#include "menu/panel/MenuPanelHost.h"
#include "platform/StatusStrip.h"
#include "support/StandInLog.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

// The running app over the stand-in CLI: the model button of an agent's row in the panel opens
// the agent's model card beside it, and a click on a model of its Models tab sets that model
// through the CLI; the stand-in's log and the row then agree on it.

namespace {

using namespace std::chrono_literals;

const QString agent = QStringLiteral("codex");
const QString chosen = QStringLiteral("gpt-5-mini");

// The agent's model card in its window beside the panel, once that window is shown.
QQuickItem* modelCard(const QQuickWindow& panel) {
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* q = qobject_cast<QQuickWindow*>(w);
        if (q && q != &panel && q->isExposed())
            if (QQuickItem* found = find(q->contentItem(), [](QQuickItem* i) {
                    return QLatin1String(i->metaObject()->className())
                        .startsWith(QLatin1String("ModelCardView"));
                }))
                return found;
    }
    return nullptr;
}

// An item of the shown model card that passes the test.
QQuickItem* inCard(const QQuickWindow& panel, const std::function<bool(QQuickItem*)>& test) {
    QQuickItem* card = modelCard(panel);
    return card ? find(card, test) : nullptr;
}

// Clicks the item until the click has taken, each time once it has held still for a few frames:
// a panel that is still growing to its content can move the item away under the pointer, and a
// click that lands beside it does what a click there does (`undo` takes that back). The item is
// looked up for every click, since a change of the model may have made it anew, or (once the
// click took) dropped it.
bool clickUntil(const std::function<QQuickItem*()>& item, const std::function<bool()>& taken,
                const std::function<void()>& undo = {}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::optional<QPoint> last;
        QElapsedTimer still;
        const bool settled = waitUntil(
            [&] {
                QQuickItem* target = item();
                const std::optional<QPoint> at =
                    target ? std::optional(centre(target)) : std::optional<QPoint>();
                if (!at || at != last)
                    still.start();
                last = at;
                return at && still.elapsed() >= 250;
            },
            10s);
        if (settled)
            click(*last);
        if (waitUntil(taken, 10s))
            return true;
        if (undo)
            undo();
    }
    return taken();
}

// The stand-in's runs of `configure model <agent>`, each with the model it was given.
QStringList modelsSet(const QString& standIn) {
    QStringList models;
    for (const Json& record : StandInLog::records(standIn)) {
        const Json* event = record.find("event");
        const Json* argv = record.find("argv");
        if (!event || event->toString() != "start" || !argv)
            continue;
        QStringList words;
        for (const Json& word : argv->toArray())
            words.append(word.toQString());
        const qsizetype at = words.indexOf(QStringLiteral("model"));
        if (at < 1 || words[at - 1] != QLatin1String("configure") || words.value(at + 1) != agent)
            continue;
        for (qsizetype i = at + 2; i < words.size(); ++i) {
            if (words[i].startsWith(QLatin1String("--model=")))
                models << words[i].mid(8);
            else if (words[i] == QLatin1String("--model"))
                models << words.value(i + 1);
        }
    }
    return models;
}

TEST(ModelPickX11, AModelChosenInTheRowsCardIsSetThroughTheCliAndShownInTheRow) {
    TestEnvironment::pinLocale("en_US");
    const QString standIn = TestEnvironment::home() + "/standin";
    TestEnvironment::setEnv("PELM_STANDIN_HOME", standIn.toStdString());
    TestEnvironment::setEnv("PELM_STANDIN_NO_AGENT_FILES", "1");
    LaunchOptions options;
    options.cli = TestEnvironment::pelm();
    MenuBar bar(options, standInMenuBar());
    ASSERT_TRUE(bar.start(std::nullopt));
    Companion& companion = *bar.companion();
    const auto agentModel = [&]() -> std::optional<QString> {
        for (const Harness& h : companion.harnessActions().harnesses())
            if (h.harness == agent)
                return h.model;
        return std::nullopt;
    };
    StatusStrip* strip = bar.item()->strip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(waitUntil([&] { return strip->isExposed(); }, 30s));
    ASSERT_TRUE(waitUntil(
        [&] {
            return companion.account().connected() && !companion.refreshLoop().refreshing() &&
                   agentModel().has_value();
        },
        30s));
    ASSERT_NE(agentModel(), chosen);

    ASSERT_TRUE(click(strip->frameGeometry().center()));
    ASSERT_TRUE(waitUntil([&] { return bar.panel() != nullptr; }, 5s));
    MenuPanelHost& host = *bar.panel();
    ASSERT_TRUE(waitUntil([&] { return host.visible() && host.window().isExposed(); }, 30s));
    // The agent's row and its model button, found anew each time: a refresh may remake them.
    const auto row = [&] {
        return find(host.root(), [](QQuickItem* i) {
            return i->objectName() == "agentRow" && i->property("harness").toString() == agent;
        });
    };
    const auto button = [&]() -> QQuickItem* {
        QQuickItem* r = row();
        return r ? find(r, [](QQuickItem* i) { return i->objectName() == "modelButton"; })
                 : nullptr;
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            QQuickItem* b = button();
            return b && !host.opening() && host.window().geometry().contains(centre(b));
        },
        30s));

    // The row's model button opens the agent's card beside the panel, on its Workloads tab.
    // A click beside the button, on the row, asks to confirm switching the agent off instead.
    ASSERT_TRUE(clickUntil(
        button, [&] { return companion.panel().extensionMode() == "model:" + agent; },
        [&] { companion.harnessActions().dismissConfirmation(); }));
    ASSERT_TRUE(
        waitUntil([&] { return inCard(host.window(), text(QStringLiteral("Models"))); }, 30s));
    ASSERT_TRUE(clickUntil(
        [&] { return inCard(host.window(), text(QStringLiteral("Models"))); },
        [&] { return companion.workloads().modelPickerTab() == ModelPickerTab::models; }));
    // The card follows the tab and its list in the next turn, and may grow to them.
    const auto model = [&] {
        return inCard(host.window(), [](QQuickItem* i) {
            return i->property("modelId").toString() == chosen && i->height() > 0;
        });
    };

    // A click on it sets it through the CLI and closes the card; the row then names it.
    ASSERT_TRUE(clickUntil(model, [&] { return !companion.panel().extensionMode(); }));
    EXPECT_TRUE(waitUntil([&] { return modelsSet(standIn) == QStringList{chosen}; }, 30s))
        << modelsSet(standIn).join(' ').toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            QQuickItem* r = row();
            return agentModel() == chosen && !companion.harnessActions().busy() && r &&
                   find(r, text(QStringLiteral("GPT-5 mini")));
        },
        30s));
    companion.shutdown();
    EXPECT_TRUE(waitUntil(
        [&] { return !companion.refreshLoop().refreshing() && !companion.harnessActions().busy(); },
        30s));
}

} // namespace
