#include "StandInEditorTest.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"
#include "support/StandInLog.h"
#include "ui/Colors.h"
#include "workload/ChooserConfig.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

// A chooser with an "All models" submenu in the editor of a fallback chain over the stand-in CLI,
// worked with the real pointer and keys: its rows outlive the script's garbage collection, a
// second opening and the editor's window, however the editor is closed.

using namespace std::chrono_literals;

namespace {

bool xdotool(const QStringList& words) {
    return QProcess::execute(QStringLiteral("xdotool"), words) == 0;
}

QPoint centre(const QQuickItem* item) {
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool moveTo(QPoint at) {
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

bool click(const QQuickItem* item) {
    const QPoint at = centre(item);
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// Acts on the item once it is shown and has stopped moving (a menu places its rows a frame or
// more after it opens), again until the act has taken.
bool actUntil(const std::function<QQuickItem*()>& item, const std::function<bool(QQuickItem*)>& act,
              const std::function<bool()>& taken) {
    return waitUntil(
        [&] {
            if (taken())
                return true;
            QQuickItem* target = nullptr;
            QPoint last(-1, -1);
            int still = 0;
            const bool steady = waitUntil(
                [&] {
                    target = item();
                    const QPoint now = target ? centre(target) : QPoint(-1, -1);
                    still = target && now == last ? still + 1 : 0;
                    last = now;
                    return still >= 10;
                },
                10s);
            return steady && act(target) && waitUntil(taken, 3s);
        },
        60s);
}

// The first shown item from `item` down that passes the test.
QQuickItem* find(QQuickItem* item, const std::function<bool(QQuickItem*)>& test) {
    if (!item || !item->isVisible())
        return nullptr;
    if (item->width() > 0 && test(item))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find(child, test))
            return found;
    return nullptr;
}

enum class Close { cancel, escape, save };

class ModelChooserMenuX11Test : public StandInEditorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StandInEditorTest::SetUp());
        StrategyChoice choice;
        choice.kind = "workload";
        choice.profileID = chain;
        companion->workloadReads().loadWorkloadDetail(choice);
        ASSERT_TRUE(
            waitUntil([&] { return companion->workloads().workloadDetails().count(chain); }, 30s));
    }

    void open() {
        closes = 0;
        ASSERT_NO_FATAL_FAILURE(
            openEditor("opencode", companion->workloads().workloadDetails().at(chain)));
    }
    bool closed() const { return closes > 0; }
    WorkloadWindow& window() { return editor->window(); }
    QQuickItem* root() { return window().contentItem(); }

    // "+ Add a fallback", once the catalog has come.
    QQuickItem* addChooser() {
        return find(root(), [](QQuickItem* i) {
            return QByteArray(i->metaObject()->className()).startsWith("ModelChooser") &&
                   i->property("adds").toBool() && !i->property("loading").toBool() &&
                   !i->property("config").value<ChooserConfig>().choices.isEmpty();
        });
    }
    // The row that opens the submenu, in the open menu.
    QQuickItem* allModelsRow() {
        return find(root(), [](QQuickItem* i) {
            return i->inherits("QQuickMenuItem") && i->property("text") == "All models" &&
                   i->property("subMenu").value<QObject*>();
        });
    }
    // The model rows shown now, in the submenu or in the menu that holds it.
    std::vector<QQuickItem*> entries(bool inSubmenu) {
        std::vector<QQuickItem*> out;
        const QQuickItem* menu = popupOf(allModelsRow());
        find(root(), [&](QQuickItem* i) {
            if (i->inherits("QQuickMenuItem") && !i->property("modelId").toString().isEmpty() &&
                (popupOf(i) != menu) == inSubmenu)
                out.push_back(i);
            return false;
        });
        return out;
    }
    static const QQuickItem* popupOf(const QQuickItem* item) {
        while (item && !item->inherits("QQuickPopupItem"))
            item = item->parentItem();
        return item;
    }
    bool submenuOpen() {
        QQuickItem* row = allModelsRow();
        QObject* submenu = row ? row->property("subMenu").value<QObject*>() : nullptr;
        return submenu && submenu->property("opened").toBool() && !entries(true).empty();
    }
    bool menuOpen() { return allModelsRow() != nullptr; }

    // Opens the chooser's menu with a click, then rests the pointer on "All models" until the
    // submenu is open.
    void openAllModels() {
        ASSERT_TRUE(actUntil([&] { return addChooser(); }, click, [&] { return menuOpen(); }));
        // The pointer comes from the row's left end, so that every try is a move onto it.
        ASSERT_TRUE(
            actUntil([&] { return allModelsRow(); },
                     [](QQuickItem* row) {
                         return moveTo(row->mapToGlobal(QPointF(4, row->height() / 2)).toPoint()) &&
                                moveTo(centre(row));
                     },
                     [&] { return submenuOpen(); }));
    }
    // Escape until no menu is left open, never once more: with none open it closes the editor.
    void closeMenus() {
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!menuOpen())
                    return true;
                xdotool({"key", "Escape"});
                return waitUntil([&] { return !menuOpen(); }, 2s);
            },
            30s));
    }
    // What the script's collector frees goes now rather than a second or so later.
    void collect() {
        qmlEngine(root())->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        nextTurn();
    }

    const QString chain = QStringLiteral("wl_fallback_chain");
};

TEST_F(ModelChooserMenuX11Test, TheMenusOutliveACollectionAReopeningAndTheEditorsWindow) {
    for (Close how : {Close::cancel, Close::escape, Close::save}) {
        SCOPED_TRACE(int(how));
        ASSERT_NO_FATAL_FAILURE(open());
        const std::size_t fallbacks = editor->model().draft().models.size();

        ASSERT_NO_FATAL_FAILURE(openAllModels());
        // The submenu's own row reads as clearly as the models above it.
        const QQuickItem* label = find(allModelsRow(), [](QQuickItem* i) {
            return i->inherits("QQuickText") && i->property("text") == "All models";
        });
        ASSERT_TRUE(label);
        EXPECT_EQ(label->property("color").value<QColor>().name(QColor::HexArgb),
                  Colors::glassInk().name(QColor::HexArgb));
        ASSERT_NO_FATAL_FAILURE(closeMenus());

        // Opened again, its rows are built anew; the old ones and the new stay the menus' own.
        ASSERT_NO_FATAL_FAILURE(openAllModels());
        const std::size_t top = entries(false).size(), rest = entries(true).size();
        ASSERT_GT(top, 0u);
        ASSERT_GT(rest, 0u);
        collect();
        EXPECT_EQ(entries(false).size(), top);
        EXPECT_EQ(entries(true).size(), rest);
        ASSERT_TRUE(submenuOpen());

        switch (how) {
        case Close::cancel:
            closeMenus();
            ASSERT_TRUE(actUntil(
                [&] {
                    return find(root(),
                                [](QQuickItem* i) { return i->objectName() == "cancelButton"; });
                },
                click, [&] { return closed(); }));
            break;
        case Close::escape:
            closeMenus();
            ASSERT_TRUE(xdotool({"key", "Escape"}));
            break;
        case Close::save: {
            // A model from the submenu becomes a fallback, and Save stores it.
            const QString picked = entries(true).front()->property("modelId").toString();
            const auto pickedRow = [&]() -> QQuickItem* {
                for (QQuickItem* row : entries(true))
                    if (row->property("modelId") == picked)
                        return row;
                return nullptr;
            };
            ASSERT_TRUE(actUntil(pickedRow, click, [&] {
                return editor->model().draft().models.size() == fallbacks + 1;
            }));
            EXPECT_EQ(editor->model().draft().models.back(), picked);
            ASSERT_TRUE(waitUntil([&] { return !menuOpen(); }));
            ASSERT_TRUE(actUntil(
                [&] {
                    return find(root(),
                                [](QQuickItem* i) { return i->objectName() == "saveButton"; });
                },
                click, [&] { return closed() || companion->workloads().savingWorkload(); }));
            break;
        }
        }
        ASSERT_TRUE(waitUntil([&] { return closed(); }, 30s));
        // The window goes as the app lets it go.
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        nextTurn();
    }
    bool saved = false;
    for (const QStringList& words : StandInLog::commands(standIn))
        saved |= words.mid(0, 3) == QStringList{"workloads", "edit", chain};
    EXPECT_TRUE(saved);
}

// A pick on a row that lies over Save is a pick: the release that closes the menu never
// reaches the button under it.
TEST_F(ModelChooserMenuX11Test, APickOverSaveIsAPickAndNoSave) {
    ASSERT_NO_FATAL_FAILURE(open());
    const std::size_t fallbacks = editor->model().draft().models.size();
    const auto save = [&] {
        return find(root(), [](QQuickItem* i) { return i->objectName() == "saveButton"; });
    };
    ASSERT_TRUE(waitUntil([&] { return save() != nullptr; }));
    const QRectF saveBox = save()->mapRectToScene(save()->boundingRect());
    // A model row of the menu lying over Save, once the menu stands.
    QString picked;
    QPointF pressAt;
    const auto overSave = [&]() -> QQuickItem* {
        std::vector<QQuickItem*> rows = entries(false);
        for (QQuickItem* row : entries(true))
            rows.push_back(row);
        for (QQuickItem* row : rows) {
            const QRectF box = row->mapRectToScene(row->boundingRect());
            const QRectF both = box.intersected(saveBox);
            if (both.height() >= 4 && both.width() >= 4) {
                picked = row->property("modelId").toString();
                pressAt = row->mapFromScene(both.center());
                return row;
            }
        }
        return nullptr;
    };
    ASSERT_NO_FATAL_FAILURE(openAllModels());
    ASSERT_TRUE(waitUntil([&] { return overSave() != nullptr; }, 10s))
        << "no menu row lies over Save";
    // Clicked where it covers Save.
    const auto clickOverSave = [&](QQuickItem* row) {
        const QPoint at = row->mapToGlobal(pressAt).toPoint();
        return xdotool(
            {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    };
    ASSERT_TRUE(actUntil(overSave, clickOverSave, [&] {
        return editor->model().draft().models.size() == fallbacks + 1 ||
               companion->workloads().savingWorkload() || closed();
    }));
    EXPECT_FALSE(companion->workloads().savingWorkload());
    EXPECT_FALSE(closed());
    ASSERT_EQ(editor->model().draft().models.size(), fallbacks + 1);
    EXPECT_EQ(editor->model().draft().models.back(), picked);
    // Nothing presses Save a moment later either.
    nextTurn();
    EXPECT_FALSE(companion->workloads().savingWorkload());
}

} // namespace
