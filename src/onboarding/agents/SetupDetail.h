#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// The two lines of an agent's hover card: whether it sends its model requests through Corvane
// and whether its connectors are on, now and after the planned setup.
struct SetupDetail {
    bool routing = false;
    bool routingElsewhere = false;
    bool routingPlanned = false;
    std::optional<bool> connectors;
    std::optional<bool> connectorsPlanned;
    bool padded = true;

    bool operator==(const SetupDetail&) const = default;

    // One line: its title and symbol, the word for now, and the planned word when the state
    // changes (an arrow between them).
    struct Line {
        QString title;
        QString symbol;
        bool lit = false; // the symbol in the brand yellow: the planned state is on
        QString now;
        std::optional<QString> planned;
        bool operator==(const Line&) const = default;
    };
    Line routingLine() const;
    Line connectorsLine() const;

    // Both lines for QML: {title, symbol, lit, now, planned ("" for none)}.
    QVariantMap lines() const;
};
