/*
 * Builds the closing note of a restart round by collecting sentences and joining them with spaces.
 * The order is fixed: the count, the hand-offs with a command to paste, the other hand-offs, then
 * one refusal per terminal. With no hand-offs and no refusals the note stays empty.
 */
#include "sessions/RestartRoundNote.h"

RestartRoundNote RestartRoundNote::make(std::size_t tried,
                                        const std::vector<RestartHandOff>& handOffs,
                                        const QStringList& refused) {
    RestartRoundNote out;
    QStringList lines;
    // 5 tried and 2 handed back give "Restarted 3 of 5."; a round without hand-offs gets no count.
    if (!handOffs.empty())
        lines << QStringLiteral("Restarted %1 of %2.")
                     .arg(qsizetype(tried - handOffs.size()))
                     .arg(qsizetype(tried));
    // Points into handOffs, which outlives this call's use of it.
    std::vector<const RestartHandOff*> pasting;
    for (const RestartHandOff& h : handOffs)
        if (h.paste)
            pasting.push_back(&h);
    // One command is announced right after its note; several share one closing sentence, so "Its"
    // and "Their" stay correct.
    if (pasting.size() == 1) {
        out.paste = pasting.front()->session.resumeCommand();
        lines << pasting.front()->note + QStringLiteral(" Its resume command is copied.");
    } else if (pasting.size() > 1) {
        QStringList commands;
        for (const RestartHandOff* h : pasting) {
            commands << h->session.resumeCommand();
            lines << h->note;
        }
        out.paste = commands.join(QLatin1Char('\n'));
        lines << QStringLiteral("Their resume commands are copied, one per line.");
    }
    for (const RestartHandOff& h : handOffs)
        if (!h.paste)
            lines << h.note;
    for (const QString& name : refused)
        lines << refusal(name);
    out.note = lines.join(QLatin1Char(' '));
    return out;
}

QString RestartRoundNote::refusal(const QString& name) {
    return QStringLiteral("Pelm Corvane isn't allowed to control ") + name +
           QStringLiteral(", so nothing in it was quit. In Settings, open Pelm Corvane and turn "
                          "on ") +
           name + QStringLiteral(".");
}
