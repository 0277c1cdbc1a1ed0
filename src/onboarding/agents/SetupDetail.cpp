/*
 * Turns a setup's flags into the words the hover card shows and packs them for QML. Each line
 * pairs a word for the present with a planned word that is left out when there is no change to
 * show. Nothing is cached: lines() builds both lines from the fields on each call.
 */
#include "onboarding/agents/SetupDetail.h"

namespace {

QString onOff(bool on) {
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

QVariantMap toMap(const SetupDetail::Line& line) {
    return {{QStringLiteral("title"), line.title},
            {QStringLiteral("symbol"), line.symbol},
            {QStringLiteral("lit"), line.lit},
            {QStringLiteral("now"), line.now},
            {QStringLiteral("planned"), line.planned.value_or(QString())}};
}

} // namespace

SetupDetail::Line SetupDetail::routingLine() const {
    Line line{
        QStringLiteral("Corvane"), QStringLiteral("arrow.triangle.branch"), routingPlanned, {}, {}};
    // With routing elsewhere, the routing flag is not read and a planned word is set even for
    // "Off", since it differs from "Other account" either way.
    if (routingElsewhere) {
        line.now = QStringLiteral("Other account");
        line.planned = onOff(routingPlanned);
    } else {
        line.now = onOff(routing);
        if (routing != routingPlanned)
            line.planned = onOff(routingPlanned);
    }
    return line;
}

SetupDetail::Line SetupDetail::connectorsLine() const {
    Line line{QStringLiteral("Connectors"),
              QStringLiteral("puzzlepiece.extension.fill"),
              false,
              QStringLiteral("\u2014"),
              {}};
    // Both values must be known: if either is missing, the line stays an unlit dash with no
    // planned word.
    if (!connectors || !connectorsPlanned)
        return line;
    line.lit = *connectorsPlanned;
    line.now = onOff(*connectors);
    if (*connectors != *connectorsPlanned)
        line.planned = onOff(*connectorsPlanned);
    return line;
}

QVariantMap SetupDetail::lines() const {
    return {{QStringLiteral("routing"), toMap(routingLine())},
            {QStringLiteral("connectors"), toMap(connectorsLine())},
            {QStringLiteral("padded"), padded}};
}
