/*
 * Stands between the QML page and the SearchSetupModel. The page names a row by its index, which
 * is turned into a VistrelSource before the model is called, and an index out of range does
 * nothing or gives an empty map. In the other direction, the model's rowsChanged raises the
 * revision and is emitted again, which tells bindings to read the rows anew. Nothing about a row
 * is cached here.
 */
#include "search/SearchSetupPageModel.h"

#include "search/SearchSetupLayout.h"

#include <cmath>

// The explanation and the focus row are fixed here from the model's state at this moment, so the
// model's rows must be filled before the page is made. Later edits do not move the initial focus.
SearchSetupPageModel::SearchSetupPageModel(SearchSetupModel& model,
                                           std::optional<SearchShortcut> shortcut,
                                           std::function<void(const QUrl&)> openURL,
                                           QObject* parent)
    : QObject(parent), model_(model), openURL_(std::move(openURL)),
      explanation_(explanation(model.enabling(), shortcut)),
      initialFocus_(initialFocus(model.rows())) {
    connect(&model_, &SearchSetupModel::rowsChanged, this, [this] {
        ++revision_;
        emit rowsChanged();
    });
}

QString SearchSetupPageModel::heading() const {
    return heading(model_.enabling());
}

double SearchSetupPageModel::width() const {
    return SearchSetupLayout::width;
}
double SearchSetupPageModel::column() const {
    return SearchSetupLayout::column;
}
double SearchSetupPageModel::edge() const {
    return SearchSetupLayout::edge;
}
double SearchSetupPageModel::margin() const {
    return SearchSetupLayout::margin;
}
double SearchSetupPageModel::buttonHeight() const {
    return SearchSetupLayout::buttonHeight;
}

QString SearchSetupPageModel::heading(bool enabling) {
    return enabling ? QStringLiteral("Set up Corvane Search") : QStringLiteral("Vistrel API keys");
}

QString SearchSetupPageModel::explanation(bool enabling,
                                          const std::optional<SearchShortcut>& shortcut) {
    if (!enabling)
        return QStringLiteral("Corvane Search finds your Vistrel sessions with these.");
    const QString tail = QStringLiteral(" a session from any agent on this computer.\n"
                                        "Add a Vistrel API key to find your Vistrel sessions too.");
    // The shortcut's text goes in as it is now; a shortcut changed later does not reach a page
    // already made.
    if (shortcut)
        return QStringLiteral("Press ") + shortcut->text() + QStringLiteral(" anywhere to find") +
               tail;
    return QStringLiteral("Find") + tail;
}

int SearchSetupPageModel::initialFocus(const std::vector<SearchSetupModel::Row>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].stopped)
            return int(i);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].saved)
            return int(i);
    return -1;
}

// A problem hides the stopped text, so a row whose stored key was refused shows the newer trouble
// with its replacement.
QString SearchSetupPageModel::message(const SearchSetupModel::Row& row) {
    if (row.problem)
        return *row.problem;
    return row.stopped ? stoppedText : QString();
}

// Returns the source by value, so callers hold no reference into the model's rows while an edit or
// removal changes them.
std::optional<VistrelSource> SearchSetupPageModel::source(int index) const {
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    return model_.rows()[std::size_t(index)].source;
}

QVariantMap SearchSetupPageModel::row(int index) const {
    const auto which = source(index);
    if (!which)
        return {};
    const SearchSetupModel::Row& r = *model_.row(*which);
    // Removable follows stopped alone: a row with a working saved key reports saved as true and
    // removable as false.
    return {{QStringLiteral("source"), r.source.rawValue()},
            {QStringLiteral("title"), r.source.title()},
            {QStringLiteral("host"), r.source.host()},
            {QStringLiteral("harness"), r.source.harness()},
            {QStringLiteral("saved"), r.saved},
            {QStringLiteral("stopped"), r.stopped},
            {QStringLiteral("text"), r.text},
            {QStringLiteral("checking"), r.checking},
            {QStringLiteral("message"), message(r)},
            {QStringLiteral("removable"), r.stopped}};
}

void SearchSetupPageModel::edit(int index, const QString& text) {
    if (const auto which = source(index))
        model_.edit(*which, text);
}

void SearchSetupPageModel::remove(int index) {
    if (const auto which = source(index))
        model_.remove(*which);
}

void SearchSetupPageModel::submit() {
    model_.submit();
}

void SearchSetupPageModel::dismiss() {
    // The handler may lead to the model's callbacks being reset, so a local copy is what runs.
    if (const auto close = model_.close)
        close();
}

void SearchSetupPageModel::openKeysPage(int index) {
    if (const auto which = source(index); which && openURL_)
        openURL_(which->keysPage());
}

void SearchSetupPageModel::reportHeight(double height) {
    // The threshold keeps layout rounding from setting off a resize: with 420 held, 420.5 is
    // ignored and 421 is passed on.
    if (std::abs(height - model_.contentHeight()) > 0.5)
        model_.setContentHeight(height);
}
