/*
 * Turns one named view and an optional JSON fixture into a PNG, and on request a JSON dump of
 * values. A static table maps each view name to a QML file and flags, and those flags decide which
 * of the three RenderSession calls does the rendering. Arguments are checked before the session is
 * built, so a bad name, number, colour or fixture file ends the run with nothing written. Failures
 * print one line to stderr and exit with 1, while success prints the image path to stdout.
 */
#include "FixtureFlow.h"
#include "JsonValue.h"
#include "RenderSession.h"
#include "platform/Json.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <map>

// corvane-render: renders one of the panel's views offscreen from a JSON fixture of model and
// view state and writes a PNG, and with --dump the view model's values as JSON.

namespace {

// Rows fill this by position, so the order of the fields matters and a new flag belongs at the
// end, with a default. A row with one trailing true, such as donut, sets model and leaves editor
// false.
struct View {
    const char* file;
    // Sends the view through RenderSession::panel, the one call that receives the background
    // colour. Model is not read on that path, so panel rows leave it at false.
    bool panel;
    const char* about;
    // The view reads the preview model.
    bool model = false;
    // The workload editor's own window.
    bool editor = false;
};

// Built on the first call and kept until exit, so iterators and references into it stay valid
// throughout main. The map is sorted by name, which also orders the --list output.
const std::map<QString, View>& views() {
    static const std::map<QString, View> table{
        {"panel", {"", true, "the whole panel on the preview model"}},
        {"popovers",
         {"PopoverPanelView.qml", true, "a panel with a selector list and a side card open"}},
        {"outline", {"OutlineView.qml", false, "the panel surface and its caret"}},
        {"action-row", {"ActionRowView.qml", false, "action rows"}},
        {"hover-button", {"HoverButtonView.qml", false, "the hover button's highlight states"}},
        {"pill", {"PillView.qml", false, "the pill control and its thumb"}},
        {"marquee", {"MarqueeView.qml", false, "a scrolling label"}},
        {"digits", {"DigitsView.qml", false, "a rolling figure"}},
        {"loading-bar", {"LoadingBarView.qml", false, "loading bars"}},
        {"separator", {"SeparatorView.qml", false, "a full separator in a card"}},
        {"spinner", {"SpinnerView.qml", false, "the chart spinner"}},
        {"link-icon", {"LinkIconView.qml", false, "the connectors link icon"}},
        {"animated-panel", {"AnimatedPanelView.qml", false, "a child panel's animated card"}},
        {"backdrop", {"BackdropView.qml", false, "a child panel's backdrop"}},
        {"preview", {"PreviewView.qml", false, "the onboarding's preview of the panel", true}},
        {"agent-rows", {"AgentRowsView.qml", false, "agent rows on the preview model", true}},
        {"agent-detail",
         {"AgentDetailView.qml", false, "an agent's detail card (\"harness\")", true}},
        {"restart-group",
         {"RestartGroupView.qml", false, "the restart prompts on the preview model", true}},
        {"source-card", {"SourceCardView.qml", false, "a spend source's detail card", true}},
        {"usage-header",
         {"UsageSectionView.qml", true, "the usage section, with a hover card open (\"hover\")"}},
        {"token-rate-card",
         {"TokenRateCardView.qml", false, "the token-rate card (\"hoverDay\", \"focus\")", true}},
        {"budget-card", {"BudgetCardView.qml", false, "the budget card", true}},
        {"line-chart", {"LineChartView.qml", false, "a history line chart", true}},
        {"day-card", {"DayCardView.qml", false, "the card of a day of the line chart", true}},
        {"donut", {"DonutView.qml", false, "a one-day history's donut", true}},
        {"chart-frame", {"ChartFrameView.qml", false, "a chart frame in one of its states", true}},
        {"group-by", {"GroupByView.qml", false, "the group-by button and side card", true}},
        {"range-picker",
         {"RangePickerView.qml", false, "the date-range card (\"clicks\", \"month\", \"menu\")",
          true}},
        {"model-card",
         {"ModelCardRenderView.qml", false,
          "an agent's model card (\"harness\", \"tab\", \"expanded\")", true}},
        {"settings-card",
         {"SettingsCardView.qml", false,
          "the settings side card (\"card\" pins, \"recording\" with \"keys\")", true}},
        {"workload-editor",
         {"", false, "the workload editor's window (\"editor\": harness, editing, draft, ...)",
          true, true}},
        {"progress-page",
         {"ProgressPageView.qml", false,
          "the onboarding progress page (\"agents\", \"ids\", \"finished\", \"setup\")"}},
        {"spinning-logo", {"SpinningLogoView.qml", false, "the sign-in step's logo"}},
        {"model-picker",
         {"ModelPickerView.qml", false, "an agent's model list (\"harness\", \"search\", \"sort\")",
          true}},
    };
    return table;
}

// Returns the exit status so that main can report and leave in one statement, as return fail(...).
int fail(const QString& message) {
    std::fprintf(stderr, "corvane-render: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen and drawn in software unless the caller chose otherwise.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_QUICK_BACKEND", "software", 0);
    // The platform plugin is chosen while this object is constructed, so the environment defaults
    // must be set before it.
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("corvane-render"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a view of the menu panel to PNG."));
    parser.addHelpOption();
    parser.addOptions({
        {"view", "The view to render (--list names them).", "name"},
        {"fixture", "A JSON file of model and view state.", "file"},
        {"out", "Where the PNG goes (default: <view>.png).", "file"},
        {"dump", "Also writes the view model's values as JSON there.", "file"},
        {"advance", "Milliseconds of animation before the picture (default 400).", "ms", "400"},
        {"background", "The desktop behind the panel (a colour or 'transparent').", "colour",
         "#3a3d41"},
        {"list", "Lists the views."},
    });
    // Prints and exits by itself for --help, an unknown option or a missing value, so the code
    // below sees only options that parsed.
    parser.process(app);
    // Handled before --view is required, so --list works alone.
    if (parser.isSet("list")) {
        for (const auto& [name, view] : views())
            std::printf("%-16s %s\n", qPrintable(name), view.about);
        return 0;
    }
    const QString name = parser.value("view");
    const auto view = views().find(name);
    if (view == views().end())
        return fail(name.isEmpty() ? "--view is required (see --list)"
                                   : "no view named " + name + " (see --list)");

    // Stays empty without --fixture, and the session is then built from an empty map.
    QVariantMap fixture;
    if (parser.isSet("fixture")) {
        QFile file(parser.value("fixture"));
        if (!file.open(QIODevice::ReadOnly))
            return fail("cannot read " + file.fileName());
        try {
            // toMap gives an empty map when the value holds no map, so only text that fails to
            // parse is reported as an error here.
            fixture = JsonValue::toVariant(Json::parse(file.readAll().toStdString())).toMap();
        } catch (const JsonError& error) {
            return fail(file.fileName() + ": " + QString::fromUtf8(error.what()));
        }
    }
    bool ok = false;
    const int advance = parser.value("advance").toInt(&ok);
    // Text such as "abc" or "1.5" clears ok, and -5 parses but is refused. Zero is accepted, and
    // leaving the option out gives 400.
    if (!ok || advance < 0)
        return fail("--advance takes a number of milliseconds");
    const QString backgroundName = parser.value("background");
    const QColor background =
        backgroundName == "transparent" ? QColor(Qt::transparent) : QColor(backgroundName);
    // Checked for every view, although only panel views use the colour.
    if (!background.isValid())
        return fail("not a colour: " + backgroundName);
    // Registration is process-wide and must come before the session loads a view that imports
    // Corvane.Render.
    qmlRegisterType<FixtureFlow>("Corvane.Render", 1, 0, "FixtureFlow");
    qmlRegisterType<FixtureLogo>("Corvane.Render", 1, 0, "FixtureLogo");
    // Declared after app, so it is destroyed first and its QML engine never outlives the
    // application object.
    RenderSession session(fixture);
    RenderSession::Output out;
    try {
        // The editor flag is tested first because workload-editor has panel false and would
        // otherwise fall through to control.
        out = view->second.editor ? session.editor(advance)
              : view->second.panel
                  ? session.panel(view->second.file, advance, background)
                  : session.control(view->second.file, advance, view->second.model);
    } catch (const std::exception& error) {
        // A model reply in the fixture that does not decode.
        return fail(QString::fromUtf8(error.what()));
    }
    // Rendering can fail in two ways, by exception or through this string, and both are handled
    // before any file is written.
    if (!out.error.isEmpty())
        return fail(out.error);
    // With --view donut and no --out, the image goes to donut.png in the working directory.
    const QString path = parser.isSet("out") ? parser.value("out") : name + ".png";
    // The explicit format makes the file a PNG whatever extension --out has.
    if (!out.image.save(path, "PNG"))
        return fail("cannot write " + path);
    // Runs after the image is saved, so if the dump cannot be opened the PNG remains although the
    // exit status is 1.
    if (parser.isSet("dump")) {
        QFile dump(parser.value("dump"));
        if (!dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail("cannot write " + dump.fileName());
        dump.write(QByteArray::fromStdString(
            JsonValue::fromVariant(out.dump).write({true, false, true}) + "\n"));
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
