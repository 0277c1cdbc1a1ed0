#pragma once

#include "commandbar/SendDraft.h"

#include <QString>
#include <optional>

class QKeyEvent;

// The command bar's key table: from the key (by position), the modifiers held and the bar's
// state, whether the key is an action of the bar or typing for its field.
namespace CommandBarKeys {

// Modifier bits; Command is the Super key, Option the Alt key.
enum Modifier : unsigned { shift = 1, control = 2, option = 4, command = 8 };

// The virtual key codes the table uses (positions on the US layout).
namespace Code {
inline constexpr quint32 a = 0, z = 6, x = 7, c = 8, v = 9, o = 31, p = 35, ret = 36, n = 45,
                         period = 47, tab = 48, space = 49, backspace = 51, escape = 53, enter = 76,
                         down = 125, up = 126;
}

struct Key {
    quint32 code = 0xffff; // none of the table's
    unsigned modifiers = 0;
    QString characters;      // what the key types
    QString plainCharacters; // what it types without modifiers
};

// What the bar's state says about a key.
struct State {
    bool inSend = false; // a send draft exists
    SendDraft::Phase::Kind phase = SendDraft::Phase::Kind::choosing;
    bool deep = false;
    bool quick = true;
    bool previewShown = false;
    bool deepWorking = false;
    bool canSend = false;
    bool queryEmpty = true;
    bool hasSelection = false;
    bool canSendSelected = false;
};

enum class Action {
    pass, // typing: the key goes on to the field
    swallow,
    moveUp,
    moveDown,
    enterDeep,
    togglePreview, // swallowed only when it did something
    openFolder,
    fork,
    resume,
    ask,
    closePreview,
    stopDeep,
    clearQuery,
    leaveDeep,
    hide,
    resumeAt,
    enterSend,
    movePersonUp,
    movePersonDown,
    choose,
    deliver,
    openInSlack,
    leaveSend,
    changePerson,
    edit, // swallowed only when the field took it
};

enum class Edit { selectAll, copy, cut, paste, undo, redo };

struct Decision {
    Action action = Action::pass;
    int position = 0;            // resumeAt: the row
    Edit edit = Edit::selectAll; // edit
    bool operator==(const Decision&) const = default;
};

Decision decide(const Key& key, const State& state);
std::optional<Edit> edit(const Key& key);

// A key event of the bar's window as the table reads it.
Key fromEvent(const QKeyEvent& event);
// A key described in words ("down", "cmd+3", "ctrl+n", ">"); none for an unknown key.
std::optional<Key> fromDescription(const QString& description);

} // namespace CommandBarKeys
