#include "EditorTestKit.h"
#include "app/WindowManager.h"
#include "cli/BenchmarkOptions.h"
#include "companion/Companion.h"
#include "companion/ModelCatalogs.h"
#include "companion/Workloads.h"
#include "support/QuickInput.h"
#include "support/TextLayoutCheck.h"
#include "support/Wait.h"
#include "support/WorkArea.h"
#include "ui/SteppedAnimationDriver.h"
#include "workload/ChooserConfig.h"
#include "workload/WeightSplit.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"
#include "workload/WorkloadWindowLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QWheelEvent>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>

// The editor walked through its strategies and pages on two screen sizes: in each, every text it
// draws can be read whole, lies in its window and its card or row, and a name that shrinks to fit
// is only as small as its room makes it.

using namespace std::chrono_literals;

namespace {

using Strategy = WorkloadDraft::Strategy;

// A name of 60 characters.
QString longName(const QString& stem) {
    return (stem + QStringLiteral(" ") + QString(60, u'w')).left(60);
}

// A catalog of `count` models in a few families, so that the menus hold an "All models" submenu.
std::vector<ModelChoice> catalog(int count, bool longNames = false) {
    const std::pair<QString, QString> families[] = {{"gpt-5", "GPT-5"},
                                                    {"claude-sonnet-4", "Claude Sonnet 4.5"},
                                                    {"gemini-2.5-pro", "Gemini 2.5 Pro"},
                                                    {"o3", "o3"}};
    std::vector<ModelChoice> out;
    for (int i = 0; i < count; ++i) {
        const auto& [family, title] = families[i % 4];
        const QString id = i < 4 ? family : family + QStringLiteral("-%1").arg(i);
        const QString name = i < 4 ? title : title + QStringLiteral(" %1").arg(i);
        out.push_back({id, longNames ? longName(id) : name, std::nullopt});
    }
    return out;
}

std::vector<QString> ids(const std::vector<ModelChoice>& models, int count) {
    std::vector<QString> out;
    for (int i = 0; i < count && i < int(models.size()); ++i)
        out.push_back(models[std::size_t(i)].id);
    return out;
}

class EditorLayoutX11Test : public EditorTestKit::WindowTest {
public:
    SteppedAnimationDriver animations;
    // The states' steps reach the editor as the test does.
    using WindowTest::companion;
    using WindowTest::model;

    // The editor as the app opens it, on the window's own clock.
    void open(std::optional<WorkloadDetail> editing) {
        controller =
            std::make_unique<WorkloadEditorController>(*companion, "codex", std::move(editing));
        controller->show();
        ASSERT_TRUE(waitUntil([&] { return window().isExposed() && window().placed(); }));
    }
    // The window at the page's height (within the room), no ease running, and every transition
    // and fade of the views at its end on the test's animation clock.
    bool settle() {
        const double room = window().screen()->availableGeometry().height() - 24;
        int still = 0;
        return waitUntil(
            [&] {
                animations.step(16);
                const bool fits =
                    std::abs(window().height() - std::min(room, model().contentHeight())) < 1;
                still = fits && !window().animating() ? still + 1 : 0;
                return still >= 30;
            },
            20s);
    }
    QQuickItem* root() { return window().contentItem(); }
    QQuickItem* find(const std::function<bool(QQuickItem*)>& test) {
        return QuickInput::find(root(), [&](QQuickItem* i) { return i->isVisible() && test(i); });
    }
    // The first chooser whose map offers models, an add button or a field.
    QQuickItem* chooser(bool adds) {
        return find([&](QQuickItem* i) {
            return QByteArray(i->metaObject()->className()).startsWith("ModelChooser_QMLTYPE") &&
                   i->property("adds").toBool() == adds &&
                   !i->property("config").value<ChooserConfig>().choices.isEmpty();
        });
    }
    void openMenu(bool adds) {
        QQuickItem* which = chooser(adds);
        ASSERT_TRUE(which);
        ASSERT_TRUE(QMetaObject::invokeMethod(which, "open"));
        ASSERT_TRUE(waitUntil([&] {
            animations.step(20);
            return menuRow("All models") != nullptr;
        }));
    }
    QQuickItem* menuRow(const QString& text) {
        return find([&](QQuickItem* i) {
            return i->inherits("QQuickMenuItem") && i->property("text") == text && i->width() > 0;
        });
    }
    void openAllModels() {
        ASSERT_NO_FATAL_FAILURE(openMenu(true));
        QObject* submenu = menuRow("All models")->property("subMenu").value<QObject*>();
        ASSERT_TRUE(submenu);
        ASSERT_TRUE(QMetaObject::invokeMethod(submenu, "open"));
        ASSERT_TRUE(waitUntil([&] {
            animations.step(20);
            return submenu->property("opened").toBool();
        }));
    }

    // A text that shrinks to fit its box draws smaller than its size only where, drawn at its
    // size, it would reach the edge of its card or another text; a shown text has some width.
    QStringList fitFaults() {
        struct Shown {
            QQuickItem* item;
            QRectF box;
        };
        std::vector<Shown> texts;
        QStringList zeroWidth;
        std::vector<std::pair<QQuickItem*, QRectF>> shrunk; // with the box drawn at its size
        const std::function<void(QQuickItem*, double, QRectF)> walk = [&](QQuickItem* item,
                                                                          double opacity,
                                                                          QRectF card) {
            opacity *= item->opacity();
            if (!item->isVisible() || opacity < 0.01)
                return;
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            for (QQuickItem* child : item->childItems())
                if (child->inherits("QQuickRectangle") && child->width() == item->width() &&
                    child->height() == item->height() && item->width() > 40 && child->x() == 0 &&
                    child->y() == 0)
                    card = box;
            const QString text = item->property("text").toString();
            if (item->inherits("QQuickText") && !text.isEmpty() &&
                item->property("color").value<QColor>().alphaF() * opacity > 0.05) {
                const QRectF drawn =
                    item->mapRectToScene(QRectF(0, 0, item->property("contentWidth").toDouble(),
                                                item->property("contentHeight").toDouble()));
                texts.push_back({item, drawn});
                // Shown, yet given no room: a positioner skips it and nothing is drawn.
                if (item->width() < 0.5)
                    zeroWidth << QStringLiteral("\"%1\" is given no width").arg(text);
                const QFont font = item->property("font").value<QFont>();
                const double natural = QFontMetricsF(font).horizontalAdvance(text);
                if (item->property("fontSizeMode").toInt() != 0 && drawn.width() < natural - 1 &&
                    !text.contains(u'\n')) {
                    // Its size at full size, held inside the card as far as the text is.
                    const double inset = drawn.left() - card.left();
                    QRectF full(drawn.left(), drawn.top(), natural, drawn.height());
                    if (full.right() <= card.right() - inset + 0.5)
                        shrunk.emplace_back(item, full);
                }
            }
            for (QQuickItem* child : item->childItems())
                walk(child, opacity, card);
        };
        walk(root(), 1, QRectF(QPointF(0, 0), QSizeF(window().size())));
        QStringList out = zeroWidth;
        for (const auto& [item, full] : shrunk) {
            // Kept a row's spacing clear of the next text.
            const QRectF spaced = full.adjusted(0, 0, 6, 0);
            const bool blocked = std::any_of(texts.begin(), texts.end(), [&](const Shown& other) {
                return other.item != item && other.box.intersects(spaced);
            });
            if (!blocked)
                out << QStringLiteral("\"%1\" draws smaller than its room: %2 of %3")
                           .arg(item->property("text").toString())
                           .arg(item->property("contentWidth").toDouble())
                           .arg(full.width());
        }
        return out;
    }
};

struct State {
    QString name;
    // Sets the companion's catalogs before the editor opens.
    std::function<void(Companion&)> catalogs;
    std::optional<WorkloadDetail> editing;
    // Brings the open editor to the state.
    std::function<void(EditorLayoutX11Test&)> reach;
};

// Catalogs for every strategy: `count` models (and as many benchmarks), long names or short.
std::function<void(Companion&)> catalogs(int count, bool longNames = false) {
    return [=](Companion& c) {
        const std::vector<ModelChoice> models = catalog(std::max(count, 8), longNames);
        c.modelCatalogs().preset({{"codex", models}});
        c.workloads().setVivizavovoCapable(models);
        std::map<QString, std::vector<ModelChoice>> efficient;
        for (const ModelChoice& m : models)
            efficient[m.id] = models;
        c.workloads().setVivizavovoEfficient(efficient);
        BenchmarkOptions benchmarks;
        benchmarks.maxSelections = 20;
        for (int i = 0; i < std::max(count, 20); ++i)
            benchmarks.data.push_back({QStringLiteral("bench-%1").arg(i),
                                       longNames ? longName(QStringLiteral("Bench %1").arg(i))
                                                 : QStringLiteral("Terminal-Bench %1").arg(i)});
        c.workloads().setBenchmarkOptions(benchmarks);
    };
}

// The draft of a strategy with `count` entries of the catalog.
std::function<void(EditorLayoutX11Test&)> draft(Strategy strategy, int count,
                                                QString name = QStringLiteral("Night shift")) {
    return [=](EditorLayoutX11Test& t) {
        const auto& catalogs = t.companion->modelCatalogs().modelChoices();
        const std::vector<ModelChoice> models =
            catalogs.count("codex") ? catalogs.at("codex") : std::vector<ModelChoice>();
        t.model().changeDraft([&](WorkloadDraft& d) {
            d.slug = name;
            d.strategy = strategy;
            if (strategy == Strategy::Vivizavovo && models.size() > 1) {
                d.capable = models[0].id;
                d.efficient = models[1].id;
            }
            d.models = ids(models, count);
            d.candidates.clear();
            for (const QString& id : ids(models, count))
                d.candidates.push_back(
                    {id, d.candidates.empty() ? "everything else" : "quick, simple edits", {}});
            WeightSplit::Weights weights;
            for (int i = 0; i < count; ++i)
                weights.push_back({QStringLiteral("bench-%1").arg(i), 100 - 5 * i});
            d.weights = WeightSplit::rebalanced(weights, std::nullopt);
        });
    };
}

WorkloadDetail edited(const QString& name) {
    WorkloadDetail detail;
    detail.id = "wl_edited";
    detail.name = name;
    detail.harnessStrategy = "model_list";
    detail.candidateModels = {"gpt-5", "claude-sonnet-4"};
    return detail;
}

std::vector<State> states() {
    std::vector<State> all;
    const std::pair<Strategy, std::vector<int>> counts[] = {
        {Strategy::Vivizavovo, {2}},
        {Strategy::Classifier, {1, 6}},
        {Strategy::Benchmark, {1, 3, 6, 20}},
        {Strategy::ModelList, {1, 6, 20}},
    };
    for (const auto& [strategy, sizes] : counts)
        for (int n : sizes)
            all.push_back({QStringLiteral("%1 with %2").arg(WorkloadDraft::raw(strategy)).arg(n),
                           catalogs(n),
                           {},
                           draft(strategy, n)});
    for (const auto& [strategy, sizes] : counts)
        all.push_back({QStringLiteral("%1 with long names").arg(WorkloadDraft::raw(strategy)),
                       catalogs(6, true),
                       {},
                       draft(strategy, 6, longName("Night shift"))});
    all.push_back({"editing a workload with a long name", catalogs(6),
                   edited(longName("Night shift")), [](EditorLayoutX11Test&) {
                   }});
    all.push_back({"a chooser's menu open", catalogs(20), {}, [](EditorLayoutX11Test& t) {
                       draft(Strategy::ModelList, 1)(t);
                       t.settle();
                       t.openMenu(true);
                   }});
    all.push_back({"the All models submenu open", catalogs(20), {}, [](EditorLayoutX11Test& t) {
                       draft(Strategy::ModelList, 1)(t);
                       t.settle();
                       t.openAllModels();
                   }});
    all.push_back({"saving", catalogs(6), {}, [](EditorLayoutX11Test& t) {
                       draft(Strategy::Vivizavovo, 2)(t);
                       t.companion->workloads().setSavingWorkload(true);
                   }});
    all.push_back({"a save error", catalogs(6), {}, [](EditorLayoutX11Test& t) {
                       draft(Strategy::ModelList, 2)(t);
                       t.companion->workloads().setWorkloadErrors(
                           {{"new", "A workload named 'night-shift' already exists. Choose another "
                                    "name, or edit the existing workload from the menu."}});
                   }});
    all.push_back({"the models failed to load",
                   [](Companion& c) {
                       c.modelCatalogs().setPickerError(
                           "codex", "Couldn't load the models: the CLI took too long to answer. "
                                    "Check your connection and try again.");
                   },
                   {},
                   [](EditorLayoutX11Test& t) {
                       t.model().changeDraft(
                           [](WorkloadDraft& d) { d.strategy = Strategy::ModelList; });
                   }});
    all.push_back(
        {"the benchmarks failed to load",
         [](Companion& c) {
             c.workloads().setWorkloadErrors(
                 {{"benchmarks", "Corvane couldn't read the CLI's answer. Try Refresh."}});
         },
         {},
         [](EditorLayoutX11Test& t) {
             t.model().changeDraft([](WorkloadDraft& d) { d.strategy = Strategy::Benchmark; });
         }});
    // The strategy's words change under the diagram's cards: each name keeps the room it has.
    all.push_back({"after a strategy change", catalogs(6), {}, [](EditorLayoutX11Test& t) {
                       draft(Strategy::ModelList, 2)(t);
                       t.settle();
                       draft(Strategy::Vivizavovo, 2)(t);
                   }});
    return all;
}

// The window lies in the work area it was opened in.
QStringList areaFaults(QWindow& window, const QRect& area) {
    const QRect frame = window.frameGeometry();
    if (area.contains(frame))
        return {};
    return {QStringLiteral("the window (%1,%2 %3×%4) runs out of the %5×%6 work area")
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(area.width())
                .arg(area.height())};
}

TEST_F(EditorLayoutX11Test, EveryStateReadsWholeOnEachScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    for (const QRect area :
         {QRect(0, 0, 1920, 1080), QRect(0, 0, 1280, 720), QRect(0, 0, 1600, 900)}) {
        WorkArea::set(area);
        ASSERT_TRUE(waitUntil([&] { return screen->availableGeometry() == area; }));
        for (const State& state : states()) {
            const QString name =
                QStringLiteral("%1 on %2x%3").arg(state.name).arg(area.width()).arg(area.height());
            SCOPED_TRACE(name.toStdString());
            companion = EditorTestKit::emptyPreview();
            state.catalogs(*companion);
            open(state.editing);
            ASSERT_NO_FATAL_FAILURE(state.reach(*this));
            EXPECT_TRUE(settle()) << "the window does not come to rest at the page's height";
            const QStringList faults =
                TextLayoutCheck::faults({&window()}) + fitFaults() + areaFaults(window(), area);
            TextLayoutCheck::keepPictures({&window()}, name);
            TextLayoutCheck::expectReadsWhole(name, faults);
            controller.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The fields area and what it shows unscrolled, in the window's scene.
struct FieldsView {
    QRectF area;
    double wanted = 0;
};

// On a short screen the page closes its margins and leaves out its illustration before the
// fields lose their room: a fallback list shows its rows and "Add a fallback" without scrolling,
// and the window stays in the screen; where even that leaves them too little room, the page
// scrolls. A tall screen keeps the whole page.
TEST_F(EditorLayoutX11Test, OnAShortScreenTheFieldsKeepTheirRoom) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The last: a 768-pixel screen at twice the scale.
    for (const QRect area :
         {QRect(0, 0, 1280, 720), QRect(0, 0, 1920, 1080), QRect(0, 0, 1366, 384)}) {
        SCOPED_TRACE(area.height());
        WorkArea::set(area);
        ASSERT_TRUE(waitUntil([&] { return screen->availableGeometry() == area; }));
        companion = EditorTestKit::emptyPreview();
        catalogs(6)(*companion);
        open(std::nullopt);
        draft(Strategy::ModelList, 2)(*this);
        ASSERT_TRUE(settle());
        QQuickItem* fields = find([](QQuickItem* i) {
            return QByteArray(i->metaObject()->className()).startsWith("FittingFields");
        });
        QQuickItem* add = chooser(true);
        QQuickItem* diagram = QuickInput::find(
            root(), [](QQuickItem* i) { return i->objectName() == QLatin1String("diagram"); });
        ASSERT_TRUE(fields && add && diagram);
        const QRectF shown = fields->mapRectToScene(fields->boundingRect());
        EXPECT_GE(shown.height() + 0.5,
                  std::min(model().fieldsWanted(), WorkloadWindowLayout::fieldsMinimum));
        EXPECT_TRUE(shown.contains(add->mapRectToScene(add->boundingRect())))
            << "\"Add a fallback\" lies outside the fields' room of " << shown.height();
        EXPECT_EQ(model().compact(), area.height() < 1000);
        EXPECT_EQ(diagram->isVisible(), area.height() >= 1000);
        EXPECT_TRUE(QRectF(area).contains(QRectF(window().geometry())));
        // Where the page is taller than the window, it scrolls under the wheel to its buttons.
        QQuickItem* save = QuickInput::find(
            root(), [](QQuickItem* i) { return i->objectName() == QLatin1String("saveButton"); });
        ASSERT_NE(save, nullptr);
        const auto saveShown = [&] {
            return QRectF(0, 0, window().width(), window().height())
                .contains(save->mapRectToScene(save->boundingRect()));
        };
        const QPointF middle(window().width() / 2.0, window().height() / 2.0);
        for (int i = 0; i < 40 && !saveShown(); ++i) {
            QWheelEvent wheel(middle, window().mapToGlobal(middle), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&window(), &wheel);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(saveShown()) << "Save cannot be reached";
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WorkArea::set(screen->geometry());
}

// A bottom panel that holds the screen's lowest 180 points, as a desktop's dock does: the window
// manager leaves the rest as the work area.
class BottomPanel {
public:
    explicit BottomPanel(int height) : c_(xcb_connect(nullptr, nullptr)) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0,
                          int16_t(screen->height_in_pixels - height), screen->width_in_pixels,
                          uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          0, nullptr);
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dock);
        const std::array<quint32, 12> strut{
            0, 0, 0, quint32(height), 0, 0, 0, 0, 0, 0, 0, quint32(screen->width_in_pixels - 1)};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut.data());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_STRUT"),
                            XCB_ATOM_CARDINAL, 32, 4, strut.data());
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~BottomPanel() { xcb_disconnect(c_); }

    // Maps it again: a window manager that has only just started may have let the first map
    // through without managing the window, and so without reading its strut.
    void restate() {
        xcb_unmap_window(c_, window_);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }
    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
};

// Under a window manager the editor's frame (its title bar and borders) counts against the work
// area: a page taller than the room leaves the framed window inside it, not past its bottom.
TEST_F(EditorLayoutX11Test, UnderAWindowManagerTheFramedWindowStaysInTheWorkArea) {
    if (!WindowManager::installed())
        GTEST_SKIP() << "openbox is not installed (scripts/setup installs it)";
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    BottomPanel panel(whole.height() - 900);
    ASSERT_TRUE(waitUntil([&] {
        panel.restate();
        return waitUntil([&] { return screen->availableGeometry().height() == 900; }, 500ms);
    }));
    const QRect work = screen->availableGeometry();
    catalogs(20)(*companion);
    open(std::nullopt);
    draft(Strategy::Benchmark, 20)(*this);
    // Framed, placed and at rest with the fields eased to their room.
    const auto framed = [&] {
        return WindowManager::frameOf(window().winId());
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            animations.step(16);
            return window().frameMargins().top() > 0 && !window().animating() &&
                   framed().height() > window().height();
        },
        30s));
    ASSERT_TRUE(waitUntil([&] {
        animations.step(16);
        return work.contains(framed());
    })) << "the frame spans "
        << framed().top() << " to " << framed().bottom() << " in a work area of " << work.top()
        << " to " << work.bottom();
}

} // namespace
