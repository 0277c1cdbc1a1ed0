/*
 * Turns the state of the onboarding catalog into the values the page binds to, and passes button
 * presses and measured heights back to the model. Nothing is kept here: a getter asks model()
 * afresh, and without a model it answers with an empty, zero or loading value. Content::make
 * settles the texts and buttons in one place, and primary() and secondary() consult that same
 * Content, so a press does what the current label says. Tile indices count through ordered(), and
 * the row functions divide that same sequence into ranges.
 */
#include "onboarding/connectors/ConnectorsPageModel.h"

#include "onboarding/connectors/ConnectorGrid.h"
#include "onboarding/connectors/ConnectorTileCell.h"

#include <QVariantList>
#include <algorithm>

using CatalogCase = OnboardingCatalog::Case;

// The order of the decisions matters: a failed load is settled first, then the connectors-only
// window, then the ordinary step. The subtitle and the note are filled in before these early
// returns, so a notice also shows beside a failure.
ConnectorsPageModel::Content
ConnectorsPageModel::Content::make(const OnboardingCatalog::Load& load, bool connectorsOnly,
                                   const std::vector<CatalogConnector>& catalog,
                                   const std::optional<QString>& notice, bool waiting) {
    Content c;
    switch (load.which) {
    case CatalogCase::loaded:
        c.subtitle = ConnectorCatalog::subtitle(catalog);
        break;
    case CatalogCase::failed:
        c.subtitle = QStringLiteral("We couldn't read your connectors.");
        break;
    // Any state other than loaded or failed counts as still loading, as it does in load().
    default:
        c.subtitle = QStringLiteral("Finding the tools you can connect.");
        break;
    }
    // A notice outranks the browser hint; when both apply, the hint is dropped.
    if (notice) {
        c.note = notice;
        c.noteIsProblem = true;
    } else if (waiting) {
        c.note = QStringLiteral("Finish in your browser.");
    }
    // The primary button reloads after a failure, even in the connectors-only window, so the
    // secondary button has to be there as the way out.
    if (load.is(CatalogCase::failed)) {
        c.primaryTitle = QStringLiteral("Try again");
        c.primaryReloads = true;
        c.secondaryTitle =
            connectorsOnly ? QStringLiteral("Close") : QStringLiteral("Skip for now");
        return c;
    }
    // No secondary title is set here, which also makes secondary() do nothing.
    if (connectorsOnly) {
        c.primaryTitle = QStringLiteral("Done");
        return c;
    }
    c.primaryTitle = QStringLiteral("Continue");
    // An empty catalog counts as nothing connected, so skipping is offered then too. Both buttons
    // end in leave(); one connected tool merely removes the second one.
    const bool anyConnected = std::any_of(catalog.begin(), catalog.end(),
                                          [](const CatalogConnector& x) { return x.connected; });
    if (!anyConnected)
        c.secondaryTitle = QStringLiteral("Skip for now");
    return c;
}

ConnectorsPageModel::Content ConnectorsPageModel::content() const {
    const OnboardingModel* m = model();
    if (!m)
        return {};
    return Content::make(m->catalog().load(), m->connectorsOnly(), m->catalog().connectors(),
                         m->catalog().notice(), !m->catalog().waiting().empty());
}

ConnectorsPageModel::Load ConnectorsPageModel::load() const {
    const OnboardingModel* m = model();
    if (!m)
        return Load::Loading;
    if (m->catalog().load().is(CatalogCase::loaded))
        return Load::Loaded;
    if (m->catalog().load().is(CatalogCase::failed))
        return Load::Failed;
    return Load::Loading;
}

QString ConnectorsPageModel::failure() const {
    const OnboardingModel* m = model();
    return m ? m->catalog().load().message : QString();
}

std::vector<CatalogConnector> ConnectorsPageModel::ordered() const {
    const OnboardingModel* m = model();
    return m ? ConnectorCatalog::ordered(m->catalog().connectors())
             : std::vector<CatalogConnector>();
}

int ConnectorsPageModel::count() const {
    const OnboardingModel* m = model();
    return m ? int(m->catalog().connectors().size()) : 0;
}

int ConnectorsPageModel::rowCount() const {
    return int(ConnectorCatalog::rows(count()).size());
}

int ConnectorsPageModel::visibleRows() const {
    // The window sizes this step by the same rule (the model's grid growth).
    const OnboardingModel* m = model();
    const int fitting = m ? m->catalog().fittingRows() : ConnectorCatalog::maxVisibleRows;
    return ConnectorCatalog::visibleRows(count(), fitting);
}

int ConnectorsPageModel::rowStart(int row) const {
    const auto rows = ConnectorCatalog::rows(count());
    // An invalid row gives 0, which is also where a first row begins. rowLength() tells the two
    // apart, since it gives 0 for an invalid row.
    return row >= 0 && row < int(rows.size()) ? rows[std::size_t(row)].begin : 0;
}

int ConnectorsPageModel::rowLength(int row) const {
    const auto rows = ConnectorCatalog::rows(count());
    if (row < 0 || row >= int(rows.size()))
        return 0;
    // The end is exclusive: a row from 4 to 7 holds the three tiles 4, 5 and 6.
    return rows[std::size_t(row)].end - rows[std::size_t(row)].begin;
}

namespace {

// Enums travel as plain ints, so the view depends on their numeric values.
QVariantMap badge(const ConnectorTileCell::Badge& b) {
    return {{QStringLiteral("kind"), int(b.kind)},
            {QStringLiteral("symbol"), b.symbol},
            {QStringLiteral("colours"), int(b.colours)}};
}

} // namespace

QVariantMap ConnectorsPageModel::tile(int index) const {
    const OnboardingModel* m = model();
    const std::vector<CatalogConnector> connectors = ordered();
    if (!m || index < 0 || index >= int(connectors.size()))
        return {};
    const CatalogConnector& c = connectors[std::size_t(index)];
    // Progress is looked up by key, not by index, because the display order may differ from the
    // catalog's own.
    const ConnectorTileCell look = ConnectorTileCell::make(
        c, m->catalog().working().count(c.key) > 0, m->catalog().waiting().count(c.key) > 0);
    // The division relies on full rows of ConnectorCatalog::columns tiles before this one. If
    // there were 4 columns, index 6 would be in row 1, and with that row starting at 4 its column
    // would be 2.
    const int row = index / ConnectorCatalog::columns;
    const int column = index - rowStart(row);
    // Missing optional texts become empty strings. Both variants of the look are sent together, so
    // switching between them needs no second call. The delay is multiplied by 1000: 0.05 becomes
    // 50.
    return {
        {QStringLiteral("key"), c.key},
        {QStringLiteral("title"), c.title},
        {QStringLiteral("logo"), c.logoUrl.value_or(QString())},
        {QStringLiteral("tooltip"), look.tooltip},
        {QStringLiteral("label"), look.label},
        {QStringLiteral("hint"), look.hint},
        {QStringLiteral("lit"), look.lit},
        {QStringLiteral("clickable"), look.clickable},
        {QStringLiteral("release"), look.releaseLabel.value_or(QString())},
        {QStringLiteral("away"), badge(look.away)},
        {QStringLiteral("over"), badge(look.over)},
        {QStringLiteral("saturation"), look.saturation(false)},
        {QStringLiteral("saturationOver"), look.saturation(true)},
        {QStringLiteral("opacity"), look.opacity(false)},
        {QStringLiteral("opacityOver"), look.opacity(true)},
        {QStringLiteral("scaleOver"), look.scale(true)},
        {QStringLiteral("delay"), ConnectorCatalog::waveDelay(row, column, rowLength(row)) * 1000}};
}

double ConnectorsPageModel::bottomFade(double remaining) const {
    return ConnectorCatalog::bottomFade(remaining, scrolls());
}

void ConnectorsPageModel::leave() {
    if (OnboardingModel* m = model())
        m->leaveConnectors();
}

void ConnectorsPageModel::primary() {
    OnboardingModel* m = model();
    if (!m)
        return;
    // Decided at the moment of the press, so a load that has failed or recovered since the last
    // repaint gets the action for its present state.
    if (content().primaryReloads)
        m->catalog().refresh(false);
    else
        leave();
}

void ConnectorsPageModel::secondary() {
    // A press that arrives after the button has gone is ignored.
    if (content().secondaryTitle)
        leave();
}

void ConnectorsPageModel::toggle(const QString& key) {
    if (OnboardingModel* m = model())
        m->catalog().toggle(key);
}

void ConnectorsPageModel::reportNoteHeight(double height) {
    if (OnboardingModel* m = model())
        m->catalog().setNoteHeight(height);
}

void ConnectorsPageModel::reportFailureHeight(double height) {
    if (OnboardingModel* m = model())
        m->catalog().setFailureHeight(height);
}
