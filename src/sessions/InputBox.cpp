#include "sessions/InputBox.h"

#include "sessions/SessionRestart.h"

#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

namespace InputBox {

namespace {

struct Cell {
    char32_t ch = U' ';
    bool faint = false;
    bool reverse = false;
};
using Row = std::vector<Cell>;

bool blank(char32_t c) {
    return c == U' ' || c == U'\u00A0';
}

// Applies one select-graphic-rendition sequence's parameters (";"-separated) to the style.
void applyStyle(const QString& parameters, Cell& style) {
    const QStringList words = parameters.split(QLatin1Char(';'));
    for (int i = 0; i < words.size(); ++i) {
        const int code = words[i].section(QLatin1Char(':'), 0, 0).toInt();
        if (code == 0) {
            style.faint = false;
            style.reverse = false;
        } else if (code == 2) {
            style.faint = true;
        } else if (code == 22) {
            style.faint = false;
        } else if (code == 7) {
            style.reverse = true;
        } else if (code == 27) {
            style.reverse = false;
        } else if ((code == 38 || code == 48 || code == 58) &&
                   !words[i].contains(QLatin1Char(':'))) {
            // A colour by number or by its parts takes the next words.
            const int kind = i + 1 < words.size() ? words[i + 1].toInt() : 0;
            i += kind == 5 ? 2 : kind == 2 ? 4 : 0;
        }
    }
}

// One row of capture-pane -e: its characters with the styles that matter here.
Row cells(const QString& line) {
    Row row;
    Cell style;
    const QList<uint> text = line.toUcs4();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = text[i];
        if (c == 0x1B && i + 1 < n && text[i + 1] == '[') {
            qsizetype end = i + 2;
            while (end < n && text[end] >= 0x20 && text[end] <= 0x3F)
                ++end;
            if (end < n && text[end] == 'm') {
                QString parameters;
                for (qsizetype k = i + 2; k < end; ++k)
                    parameters += QChar(char16_t(text[k]));
                applyStyle(parameters, style);
            }
            i = end;
        } else if (c == 0x1B && i + 1 < n && text[i + 1] == ']') {
            // A hyperlink or title, up to its bell or string terminator.
            qsizetype end = i + 2;
            while (end < n && text[end] != 0x07 && !(text[end] == 0x1B && end + 1 < n))
                ++end;
            i = end < n && text[end] == 0x1B ? end + 1 : end;
        } else if (c == 0x1B) {
            ++i;
        } else if (c >= 0x20 && c != 0x7F) {
            Cell cell = style;
            cell.ch = c;
            row.push_back(cell);
        }
    }
    return row;
}

// A horizontal rule across the pane, as the agents draw above and below their box.
bool isRule(const Row& row) {
    int lines = 0;
    for (const Cell& cell : row) {
        if (cell.ch == U'\u2500')
            ++lines;
        else if (!blank(cell.ch))
            return false;
    }
    return lines >= 20;
}

std::optional<qsizetype> firstInk(const Row& row) {
    for (qsizetype i = 0; i < qsizetype(row.size()); ++i)
        if (!blank(row[i].ch))
            return i;
    return std::nullopt;
}

// A box between two rules around the cursor's row, its first row led by one of `glyphs` when the
// agent draws them (none: any row). Its placeholder is faint; where the agent draws its cursor on
// the placeholder's first letter, that letter is in reverse video before the faint rest.
Draft betweenRules(const std::vector<Row>& rows, int cursorY, std::u32string_view glyphs) {
    if (cursorY < 0 || cursorY >= int(rows.size()) || isRule(rows[cursorY]))
        return Draft::unknown;
    int above = cursorY - 1;
    while (above >= 0 && !isRule(rows[above]))
        --above;
    int below = cursorY + 1;
    while (below < int(rows.size()) && !isRule(rows[below]))
        ++below;
    if (above < 0 || below >= int(rows.size()))
        return Draft::unknown;
    for (int r = above + 1; r < below; ++r) {
        const Row& row = rows[r];
        qsizetype from = 0;
        if (r == above + 1 && !glyphs.empty()) {
            const auto lead = firstInk(row);
            if (!lead || glyphs.find(row[*lead].ch) == std::u32string_view::npos)
                return Draft::unknown;
            from = *lead + 1;
        }
        for (qsizetype i = from; i < qsizetype(row.size()); ++i) {
            const Cell& cell = row[i];
            if (blank(cell.ch) || cell.faint)
                continue;
            const bool cursorOnPlaceholder = cell.reverse && i + 1 < qsizetype(row.size()) &&
                                             !blank(row[i + 1].ch) && row[i + 1].faint;
            if (!cursorOnPlaceholder)
                return Draft::text;
        }
    }
    return Draft::empty;
}

// A box with a bar at its left. Its placeholder is coloured by the theme as text may be, so
// only the cursor tells text: the placeholder keeps it where the text begins, typing moves it on.
Draft besideBar(const std::vector<Row>& rows, int cursorX, int cursorY) {
    if (cursorY < 0 || cursorY >= int(rows.size()))
        return Draft::unknown;
    const Row& row = rows[cursorY];
    const auto bar = firstInk(row);
    if (!bar || row[*bar].ch != U'\u2503')
        return Draft::unknown;
    // The cells before the bar are spaces, one column each.
    const qsizetype start = *bar + 3;
    QString content;
    for (qsizetype i = *bar + 1; i < qsizetype(row.size()); ++i)
        content += QString::fromUcs4(&row[i].ch, 1);
    content = content.trimmed();
    if (content.isEmpty())
        return Draft::unknown;
    if (cursorX > start)
        return Draft::text;
    if (cursorX == start && content.startsWith(QStringLiteral("Ask anything")))
        return Draft::empty;
    return Draft::unknown;
}

} // namespace

Draft read(const QString& harness, const QString& screen, int cursorX, int cursorY) {
    std::vector<Row> rows;
    for (const QString& line : screen.split(QLatin1Char('\n')))
        rows.push_back(cells(line));
    // Claude Code leads its box with "!" in its shell mode.
    if (harness == QStringLiteral("claude-code"))
        return betweenRules(rows, cursorY, U"\u276F!");
    if (harness == QStringLiteral("codex"))
        return betweenRules(rows, cursorY, U"\u203A");
    if (harness == QStringLiteral("pi"))
        return betweenRules(rows, cursorY, {});
    if (harness == QStringLiteral("opencode"))
        return besideBar(rows, cursorX, cursorY);
    return Draft::unknown;
}

Draft inPane(const AgentSession& session, const QString& pane) {
    if (!session.tmux)
        return Draft::unknown;
    auto tmux = [&session](const QStringList& words) {
        return SessionRestart::run(*session.tmux, session.tmuxSocket + words);
    };
    const auto cursor = tmux({"display-message", "-p", "-t", pane, "#{cursor_x} #{cursor_y}"});
    const auto screen = tmux({"capture-pane", "-p", "-e", "-t", pane});
    if (!cursor || !screen)
        return Draft::unknown;
    const QStringList at = cursor->trimmed().split(QLatin1Char(' '));
    bool xRead = false, yRead = false;
    const int x = at.value(0).toInt(&xRead);
    const int y = at.value(1).toInt(&yRead);
    if (at.size() != 2 || !xRead || !yRead)
        return Draft::unknown;
    return read(session.harness, *screen, x, y);
}

} // namespace InputBox
