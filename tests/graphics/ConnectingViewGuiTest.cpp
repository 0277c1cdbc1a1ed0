/*
 * Checks the static functions behind the connecting page with hand-made rows and times, so no view
 * is built and no driver runs. The rows and their times give the route scene and each row's state;
 * kind and state together then select the row's look. Titles and the spoken label are checked the
 * same way, from plain values. The last test covers EvenColumn, which spreads blocks over a given
 * height.
 */
#include "graphics/ConnectingView.h"
#include "graphics/EvenColumn.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Kind = RouteScene::Kind;
using State = ConnectingView::RowState;
using SetupState = ProgressFlow::Setup;
constexpr double inf = std::numeric_limits<double>::infinity();

// The harness name is the id in capitals, so a label reading "PI" shows that it came from there,
// while one reading "Claude" shows that the optional name took precedence.
ConnectDriver::Item row(const QString& id, Kind kind, std::optional<QString> name = {}) {
    ConnectDriver::Item item;
    item.harness.harness = id;
    item.harness.name = id.toUpper();
    item.kind = kind;
    item.name = std::move(name);
    return item;
}

} // namespace

TEST(ConnectingView, RowsAreCentredAndSqueezed) {
    // Rows lie around 110, half the scene's height of 220. They are 52 apart for up to three rows,
    // then squeezed to 50 for four and 40 for five.
    const std::vector<std::vector<double>> table{
        {110}, {84, 136}, {58, 110, 162}, {35, 85, 135, 185}, {30, 70, 110, 150, 190}};
    // table[n] holds the n + 1 positions for n + 1 rows, hence the inclusive inner bound.
    for (std::size_t n = 0; n < table.size(); ++n)
        for (std::size_t i = 0; i <= n; ++i)
            EXPECT_NEAR(ConnectingView::rowY(int(i), int(n + 1)), table[n][i], 1e-9) << n + 1;

    const std::vector<ConnectDriver::Item> items{row("a", Kind::connect), row("b", Kind::steady),
                                                 row("c", Kind::disconnect)};
    // b gets no times on purpose, to show what the scene holds for such a row.
    const RouteScene scene =
        ConnectingView::scene(items, {{"a", {2, inf, 4.5}}, {"c", {5, 6, 0.95}}});
    ASSERT_EQ(scene.agents.size(), 3u);
    // The y is rowY(0, 3) = 58 from the table above.
    EXPECT_EQ(scene.agents[0].point, QPointF(240, 58));
    EXPECT_EQ(scene.agents[0].start, 2);
    EXPECT_EQ(scene.agents[0].expected, 4.5);
    // An infinite start keeps a row without times from ever counting as begun.
    EXPECT_TRUE(std::isinf(scene.agents[1].start) && std::isinf(scene.agents[1].done));
    EXPECT_EQ(scene.agents[1].expected, 0.95) << "no entry: never begun";
    EXPECT_EQ(scene.agents[2].kind, Kind::disconnect);
    EXPECT_EQ(scene.center, QPointF(470, 110));
    EXPECT_EQ(scene.destinations, (std::vector<QPointF>{{660, 86}, {660, 134}}));
    EXPECT_EQ(scene.size, QSizeF(940, 220));
    EXPECT_EQ(scene.widths.size(), 5u);
}

TEST(ConnectingView, RowStatesAndTheirLook) {
    // rowState() takes no clock, so an entry with an infinite done time means working and one with
    // a finite time means done.
    const std::map<QString, ConnectDriver::Times> times{{"working", {1, inf, 6}},
                                                        {"landed", {1, 9, 6}}};
    EXPECT_EQ(ConnectingView::rowState(row("working", Kind::connect), times), State::working);
    EXPECT_EQ(ConnectingView::rowState(row("landed", Kind::connect), times), State::done)
        << "done once a finite done time is written, even one ahead of the clock";
    // Without an entry the kind decides: a connect row waits, a steady one is done from the
    // outset.
    EXPECT_EQ(ConnectingView::rowState(row("new", Kind::connect), times), State::waiting);
    EXPECT_EQ(ConnectingView::rowState(row("kept", Kind::steady), times), State::done);

    using StrategyLoop::Ink;
    // Steady appears only as done, the state rowState() gives such a row without an entry. A
    // waiting connect row dims both tile and name, whereas a finished disconnect fades only its
    // tile, to 0.35.
    const struct {
        Kind kind;
        State state;
        const char* status;
        double tile, name;
        Ink ink;
        bool spinner;
        const char* symbol;
    } table[] = {
        {Kind::connect, State::waiting, "Waiting", 0.5, 0.55, Ink::faint, false, ""},
        {Kind::connect, State::working, "Connecting…", 1, 0.92, Ink::faint, true, ""},
        {Kind::connect, State::done, "Configured", 1, 0.92, Ink::pelmYellow, false, "checkmark"},
        {Kind::disconnect, State::waiting, "Will disconnect", 1, 0.92, Ink::faint, false, ""},
        {Kind::disconnect, State::working, "Disconnecting…", 1, 0.92, Ink::faint, true, ""},
        {Kind::disconnect, State::done, "Disconnected", 0.35, 0.92, Ink::faint, false, "minus"},
        {Kind::steady, State::done, "Already configured", 1, 0.92, Ink::pelmYellow, false,
         "checkmark"},
    };
    for (const auto& c : table) {
        const auto look = ConnectingView::look(c.kind, c.state);
        // Some of the texts contain an ellipsis outside ASCII, so they are decoded explicitly as
        // UTF-8.
        EXPECT_EQ(look.status, QString::fromUtf8(c.status));
        EXPECT_EQ(look.tileOpacity, c.tile) << c.status;
        EXPECT_EQ(look.nameOpacity, c.name) << c.status;
        EXPECT_EQ(look.statusInk, c.ink) << c.status;
        EXPECT_EQ(look.spinner, c.spinner) << c.status;
        EXPECT_EQ(look.symbol, QString::fromUtf8(c.symbol)) << c.status;
    }
}

TEST(ConnectingView, TitlesAndWhatIsRead) {
    // In the first case connectors being set up decides the title, although the run is finished
    // and connects agents. A failed setup gives one title whatever the other flags are, and the
    // last flag only chooses the wording for agents being connected or merely changed.
    const struct {
        SetupState setup;
        bool connectors, finished, connects;
        const char* title;
    } table[] = {
        {SetupState::running, true, true, true, "Setting up connectors"},
        {SetupState::failed, false, true, true, "Some settings need attention"},
        {SetupState::failed, false, false, false, "Some settings need attention"},
        {SetupState::done, false, true, true, "Your agents are connected"},
        {SetupState::done, false, true, false, "All set"},
        {SetupState::running, false, false, true, "Connecting your agents"},
        {SetupState::running, false, false, false, "Updating your agents"},
    };
    for (const auto& c : table)
        EXPECT_EQ(ConnectingView::title(c.setup, c.connectors, c.finished, c.connects), c.title);
    EXPECT_EQ(ConnectingView::subtitle(true), "Your agents now run through Corvane.");
    EXPECT_EQ(ConnectingView::subtitle(false), "Your agents will run through Corvane.");

    const std::vector<ConnectDriver::Item> items{row("claude-code", Kind::connect, "Claude"),
                                                 row("pi", Kind::disconnect)};
    // The disconnect lands at 4, which the label checks below approach from both sides.
    const std::map<QString, ConnectDriver::Times> times{{"claude-code", {1, inf, 6}},
                                                        {"pi", {3, 4, 0.95}}};
    const QString t = "Connecting your agents";
    EXPECT_EQ(ConnectingView::accessibleLabel(t, false, items, 0, times, 2), "Connecting Claude…");
    // Unlike rowState(), the label compares the done time with the clock: at 3.5 the row is still
    // disconnecting although its done time of 4 is already written.
    EXPECT_EQ(ConnectingView::accessibleLabel(t, false, items, 1, times, 3.5), "Disconnecting PI…");
    // A done time equal to the clock counts as reached.
    EXPECT_EQ(ConnectingView::accessibleLabel(t, false, items, 1, times, 4), "PI disconnected");
    // -1 and 2, the row count, name no row, so the title is read instead; the driver reports such
    // values before its first row and after its last.
    EXPECT_EQ(ConnectingView::accessibleLabel(t, false, items, -1, times, 4), t);
    EXPECT_EQ(ConnectingView::accessibleLabel(t, false, items, 2, times, 4), t);
    // The flag wins over the index, which still names a row here.
    EXPECT_EQ(ConnectingView::accessibleLabel("All set", true, items, 0, times, 4), "All set");
}

// Children of heights 60, 220, 53 and the 48 high button in 560 points.
TEST(ConnectingView, TheColumnSharesOutItsFreeHeight) {
    const std::vector<double> blocks{60, 220, 53};
    // Without the button: four gaps (three above, one below).
    auto ys = EvenColumn::place(blocks, 1, false, 0, 560);
    // The free height is 560 - 333 = 227, so each gap is 56.75 and the blocks start at 56.75,
    // 173.5 and 450.25.
    const double gap = (560 - 333) / 4.0;
    EXPECT_NEAR(ys[0], gap, 1e-9);
    EXPECT_NEAR(ys[1], 60 + 2 * gap, 1e-9);
    EXPECT_NEAR(ys[2], 280 + 3 * gap, 1e-9);
    // With it: the bottom gap goes above the button.
    ys = EvenColumn::place({60, 220, 53, 48}, 1, true, 0, 560);
    // 179 / 4 = 44.75 for each gap; the button starts at 333 + 179 = 512 and ends flush with the
    // bottom.
    const double shared = (560 - 381) / 4.0;
    EXPECT_NEAR(ys[3], 333 + 4 * shared, 1e-9);
    EXPECT_NEAR(ys[3] + 48, 560, 1e-9);
    // Figures hidden: the tally's gap vanishes, three parts remain.
    ys = EvenColumn::place({60, 220, 0}, 0, false, 0, 560);
    // The empty block sits right at the end of the second one, 280 + 186.67 = 466.67, and the
    // third part is left below it.
    EXPECT_NEAR(ys[2], 280 + 2 * (280 / 3.0), 1e-9);
    EXPECT_TRUE(EvenColumn::place({}, 1, false, 0, 560).empty());
    // 600 exceeds the height of 560, so the gaps stop at zero instead of going negative and the
    // block starts at the top, 10.
    EXPECT_EQ(EvenColumn::place({600}, 1, false, 10, 560)[0], 10) << "no room: no gaps";
}
