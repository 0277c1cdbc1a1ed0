/*
 * Turns a key press into one Decision by testing a fixed order of cases. fromEvent builds a Key
 * from a Qt event and fromDescription builds one from words; decide then reads it against the
 * bar's State, handing over to sendMode while a draft exists. Earlier tests win, so the order of
 * the ifs is part of the behaviour. Movement keys compare codes, while the editing shortcuts, the
 * row digits and ">" compare characters.
 */
#include "commandbar/CommandBarKeys.h"

#include "platform/KeyPositions.h"

#include <QKeyEvent>

namespace CommandBarKeys {

namespace {

using Kind = SendDraft::Phase::Kind;

// Indexed by digit minus one. The codes are not in ascending order, as 5 is 23 and 6 is 22, so
// they cannot be computed from the digit.
constexpr quint32 digitCodes[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};

// The modifiers must match exactly: Shift with Up is not the bare Up of the table and falls
// through to the later tests.
bool is(const Key& key, quint32 code, unsigned modifiers) {
    return key.code == code && key.modifiers == modifiers;
}

bool isReturn(const Key& key) {
    return key.code == Code::ret || key.code == Code::enter;
}

Decision act(Action action) {
    return {action, 0, Edit::selectAll};
}

Decision editOr(const Key& key, Action otherwise) {
    if (const auto e = edit(key))
        return {Action::edit, 0, *e};
    return act(otherwise);
}

// Moving and Tab are decided before the phase is looked at; Return, Escape and Backspace depend on
// it. What is left can reach the field only while choosing or writing, and is swallowed while
// sending, failed or sent.
Decision sendMode(const Key& key, const State& s) {
    if (is(key, Code::up, 0) || is(key, Code::p, control))
        return act(Action::movePersonUp);
    if (is(key, Code::down, 0) || is(key, Code::n, control))
        return act(Action::movePersonDown);
    if (is(key, Code::tab, 0))
        return act(Action::choose);
    if (isReturn(key)) {
        switch (s.phase) {
        case Kind::sending:
            return act(Action::swallow);
        case Kind::failed:
        case Kind::writing:
            return act(Action::deliver);
        case Kind::choosing:
            return act(Action::choose);
        case Kind::sent:
            return act(Action::openInSlack);
        }
    }
    if (key.code == Code::escape) {
        switch (s.phase) {
        case Kind::sending:
            return act(Action::swallow);
        case Kind::choosing:
            return act(Action::leaveSend);
        default:
            return act(Action::changePerson);
        }
    }
    if (key.code == Code::backspace && s.phase == Kind::writing && s.queryEmpty)
        return act(Action::changePerson);
    if (s.phase == Kind::choosing || s.phase == Kind::writing)
        return editOr(key, Action::pass);
    return act(Action::swallow);
}

} // namespace

// Matches the letter the key gives, not its position, so the shortcuts follow the keyboard layout.
// The modifiers must be exactly Command, or Shift and Command for redo.
std::optional<Edit> edit(const Key& key) {
    const QString c = key.plainCharacters.toLower();
    if (key.modifiers == command) {
        if (c == QStringLiteral("a"))
            return Edit::selectAll;
        if (c == QStringLiteral("c"))
            return Edit::copy;
        if (c == QStringLiteral("x"))
            return Edit::cut;
        if (c == QStringLiteral("v"))
            return Edit::paste;
        if (c == QStringLiteral("z"))
            return Edit::undo;
    }
    if (key.modifiers == (shift | command) && c == QStringLiteral("z"))
        return Edit::redo;
    return std::nullopt;
}

Decision decide(const Key& key, const State& s) {
    if (s.inSend)
        return sendMode(key, s);
    if (is(key, Code::up, 0) || is(key, Code::p, control))
        return act(Action::moveUp);
    if (is(key, Code::down, 0) || is(key, Code::n, control))
        return act(Action::moveDown);
    if (is(key, Code::tab, 0))
        return act(Action::enterDeep);
    if (is(key, Code::space, 0))
        return act(Action::togglePreview);
    if (is(key, Code::o, command))
        return act(Action::openFolder);
    if (isReturn(key)) {
        if (key.modifiers == command)
            return act(Action::fork);
        // In Deep Search Return asks while an answer is under way or canSend is set; with neither
        // it resumes the selected row. Return with Command alone has already been taken as fork.
        return act(s.deep && (s.deepWorking || s.canSend) ? Action::ask : Action::resume);
    }
    // Escape undoes one layer per press. With a preview over a working Deep Search that has text
    // in the field, successive presses close the preview, stop the work, clear the text, leave
    // Deep Search and finally hide the bar, provided the state is updated in between.
    if (key.code == Code::escape) {
        if (s.previewShown)
            return act(Action::closePreview);
        if (s.deepWorking)
            return act(Action::stopDeep);
        if (!s.queryEmpty)
            return act(Action::clearQuery);
        if (s.deep)
            return act(Action::leaveDeep);
        return act(Action::hide);
    }
    if (const auto e = edit(key))
        return {Action::edit, 0, *e};
    if (key.modifiers == command) {
        bool ok = false;
        const int n = key.plainCharacters.toInt(&ok);
        // Rows count from 1 on the keyboard and from 0 in the list: Command+3 gives position 2.
        // Zero, letters and an empty string fall through.
        if (ok && n >= 1 && n <= 9)
            return {Action::resumeAt, n - 1, Edit::selectAll};
    }
    // Tested by the character typed, so it works wherever the layout puts it. In quick search a
    // selection is enough; elsewhere canSendSelected must hold, or the character is typed as text.
    if (key.characters == QStringLiteral(">") &&
        ((s.quick && s.hasSelection) || (!s.quick && s.canSendSelected)))
        return act(Action::enterSend);
    return act(Action::pass);
}

Key fromEvent(const QKeyEvent& event) {
    Key key;
    const Qt::KeyboardModifiers m = event.modifiers();
    if (m & Qt::ShiftModifier)
        key.modifiers |= shift;
    if (m & Qt::ControlModifier)
        key.modifiers |= control;
    if (m & Qt::AltModifier)
        key.modifiers |= option;
    if (m & Qt::MetaModifier)
        key.modifiers |= command;
    key.characters = event.text();
    const int k = event.key();
    if (k >= 0x20 && k < 0x7f)
        key.plainCharacters = QString(QChar(k)).toLower();
    switch (k) {
    case Qt::Key_Up:
        key.code = Code::up;
        return key;
    case Qt::Key_Down:
        key.code = Code::down;
        return key;
    case Qt::Key_Tab:
    // Backtab is what Qt reports for Shift+Tab. The code is shared, and the Shift bit keeps it
    // from matching a plain Tab.
    case Qt::Key_Backtab:
        key.code = Code::tab;
        return key;
    case Qt::Key_Space:
        key.code = Code::space;
        return key;
    case Qt::Key_Return:
        key.code = Code::ret;
        return key;
    case Qt::Key_Enter:
        key.code = Code::enter;
        return key;
    case Qt::Key_Escape:
        key.code = Code::escape;
        return key;
    case Qt::Key_Backspace:
        key.code = Code::backspace;
        return key;
    default:
        break;
    }
    // The key's position where the platform reports it; else the US key of its symbol.
    if (const auto code = KeyPositions::virtualKeyCode(event.nativeScanCode())) {
        key.code = *code;
        return key;
    }
    static const QHash<int, quint32> letters{
        {Qt::Key_A, Code::a},           {Qt::Key_Z, Code::z}, {Qt::Key_X, Code::x},
        {Qt::Key_C, Code::c},           {Qt::Key_V, Code::v}, {Qt::Key_O, Code::o},
        {Qt::Key_P, Code::p},           {Qt::Key_N, Code::n}, {Qt::Key_Period, Code::period},
        {Qt::Key_Greater, Code::period}};
    // Qt numbers the digit keys in sequence, so 3 gives index 2. A key found in neither table
    // keeps 0xffff, which matches no code here.
    if (k >= Qt::Key_1 && k <= Qt::Key_9)
        key.code = digitCodes[k - Qt::Key_1];
    else
        key.code = letters.value(k, key.code);
    return key;
}

// Takes the last part as the key and looks for cmd and ctrl among the parts: "cmd+3" becomes
// digitCodes[2], which is 20, with the Command bit. Empty text, or a last part that is neither in
// the table nor a digit from 1 to 9, gives nothing.
std::optional<Key> fromDescription(const QString& description) {
    const QStringList parts = description.toLower().split(QLatin1Char('+'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const QString name = parts.last();
    static const QHash<QString, quint32> names{{"down", Code::down},
                                               {"up", Code::up},
                                               {"tab", Code::tab},
                                               {"space", Code::space},
                                               {"esc", Code::escape},
                                               {"return", Code::ret},
                                               {"o", Code::o},
                                               {"n", Code::n},
                                               {"p", Code::p},
                                               {">", Code::period},
                                               {"delete", Code::backspace},
                                               {"a", Code::a},
                                               {"c", Code::c},
                                               {"x", Code::x},
                                               {"v", Code::v},
                                               {"z", Code::z}};
    Key key;
    if (const auto found = names.find(name); found != names.end()) {
        key.code = *found;
    } else {
        bool ok = false;
        const int digit = name.toInt(&ok);
        if (!ok || digit < 1 || digit > 9)
            return std::nullopt;
        key.code = digitCodes[digit - 1];
    }
    if (name == QStringLiteral(">"))
        key.modifiers |= shift;
    if (parts.contains(QStringLiteral("cmd")))
        key.modifiers |= command;
    if (parts.contains(QStringLiteral("ctrl")))
        key.modifiers |= control;
    key.characters = key.plainCharacters = name;
    return key;
}

} // namespace CommandBarKeys
