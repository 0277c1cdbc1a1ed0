/*
 * Puts a QObject face on a SearchSetupModel, turning its rows into texts and property maps
 * addressed by row number and passing calls back to it. The explanation and the first focus are
 * worked out once, at construction, while row data is read from the model at each call. Row
 * changes come back as a raised revision and a rowsChanged signal. The model is held by reference,
 * so it must outlive this object.
 */
#include "search/SearchSetupPage.h"

#include "search/SearchSetupLayout.h"

#include <cmath>

SearchSetupPage::SearchSetupPage(SearchSetupModel& model, std::optional<SearchShortcut> shortcut,
                                 std::function<void(const QUrl&)> openURL, QObject* parent)
    : QObject(parent), model_(model), openURL_(std::move(openURL)),
      explanation_(explanation(model.enabling(), shortcut)),
      initialFocus_(initialFocus(model.rows())) {
    // The revision rises before the signal goes out, so a slot that reads it there already sees
    // the new number.
    connect(&model_, &SearchSetupModel::rowsChanged, this, [this] {
        ++revision_;
        emit rowsChanged();
    });
}

QString SearchSetupPage::heading() const {
    return heading(model_.enabling());
}

double SearchSetupPage::width() const {
    return SearchSetupLayout::width;
}
double SearchSetupPage::column() const {
    return SearchSetupLayout::column;
}
double SearchSetupPage::edge() const {
    return SearchSetupLayout::edge;
}
double SearchSetupPage::margin() const {
    return SearchSetupLayout::margin;
}
double SearchSetupPage::buttonHeight() const {
    return SearchSetupLayout::buttonHeight;
}

QString SearchSetupPage::heading(bool enabling) {
    return enabling ? QStringLiteral("Set up Corvane Search") : QStringLiteral("Vistrel API keys");
}

QString SearchSetupPage::explanation(bool enabling, const std::optional<SearchShortcut>& shortcut) {
    if (!enabling)
        return QStringLiteral("Corvane Search finds your Vistrel sessions with these.");
    // Opens with a space because it follows either "Find" or the longer phrase that names the
    // shortcut.
    const QString tail =
        QStringLiteral(" a session from any agent on this computer.\n"
                       "Add an Vistrel API key to find your Vistrel sessions too.");
    if (shortcut)
        return QStringLiteral("Press ") + shortcut->text() + QStringLiteral(" anywhere to find") +
               tail;
    return QStringLiteral("Find") + tail;
}

// Takes two passes so that a refused key wins over an empty row above it: with row 0 unsaved and
// row 1 stopped, the result is 1.
int SearchSetupPage::initialFocus(const std::vector<SearchSetupModel::Row>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].stopped)
            return int(i);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].saved)
            return int(i);
    return -1;
}

QString SearchSetupPage::message(const SearchSetupModel::Row& row) {
    if (row.problem)
        return *row.problem;
    return row.stopped ? stoppedText : QString();
}

std::optional<VistrelSource> SearchSetupPage::source(int index) const {
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    return model_.rows()[std::size_t(index)].source;
}

QVariantMap SearchSetupPage::row(int index) const {
    const auto which = source(index);
    if (!which)
        return {};
    // The pointer is dereferenced without a test because the source was just read from the model's
    // own rows.
    const SearchSetupModel::Row& r = *model_.row(*which);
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

void SearchSetupPage::edit(int index, const QString& text) {
    if (const auto which = source(index))
        model_.edit(*which, text);
}

void SearchSetupPage::remove(int index) {
    if (const auto which = source(index))
        model_.remove(*which);
}

void SearchSetupPage::submit() {
    model_.submit();
}

void SearchSetupPage::dismiss() {
    // Calls a copy, so the callable stays alive even if the handler replaces or clears
    // model_.close while it runs.
    if (const auto close = model_.close)
        close();
}

void SearchSetupPage::openKeysPage(int index) {
    if (const auto which = source(index); which && openURL_)
        openURL_(which->keysPage());
}

void SearchSetupPage::reportHeight(double height) {
    // Compares with the height the model holds, so small steps add up: from 300, a report of 300.4
    // is dropped and a following 300.6 is passed on.
    if (std::abs(height - model_.contentHeight()) > 0.5)
        model_.setContentHeight(height);
}
