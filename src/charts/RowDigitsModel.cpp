/*
 * Turns a figure into one keyed row per character and hands the rows to a keyed list model
 * whenever the text really changes.
 */
#include "charts/RowDigitsModel.h"

std::vector<RowDigitsModel::Slot> RowDigitsModel::slotsOf(const QString& text) {
    const QList<uint> characters = text.toUcs4();
    const int n = int(characters.size());
    std::vector<Slot> result;
    result.reserve(n);
    for (int i = 0; i < n; ++i) {
        const char32_t c = characters[i];
        const QString character = QString::fromUcs4(&c, 1);
        // "129" gives the ids "3|1", "2|2" and "1|9"; "130" after it shares only "3|1", so one row
        // keeps its identity.
        result.push_back({QString::number(n - i) + QLatin1Char('|') + character, character});
    }
    return result;
}

RowDigitsModel::RowDigitsModel(QObject* parent)
    : QObject(parent), model_({QStringLiteral("character")}) {}

void RowDigitsModel::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    std::vector<KeyedListModel::Row> rows;
    for (const Slot& slot : slotsOf(text))
        rows.push_back({slot.id, {{QStringLiteral("character"), slot.character}}});
    model_.apply(std::move(rows));
    emit textChanged();
}
