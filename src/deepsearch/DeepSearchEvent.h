#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One earlier turn of a Deep Search thread, handed to every search as history.
struct DeepSearchTurn {
    QString question;
    QString answer;
    QStringList sessions; // the keys of the sessions the answer named
    bool operator==(const DeepSearchTurn&) const = default;
};

// One session named by an answer, with the line shown under its card.
struct DeepSearchResult {
    QString key;
    QString why;
    bool operator==(const DeepSearchResult&) const = default;
};

// What an engine reports: progress lines, then at most one answer or failure.
struct DeepSearchEvent {
    enum class Kind { status, answer, failed };

    Kind kind = Kind::status;
    QString text; // the status line, the answer text (may be empty) or the failure sentence
    std::vector<DeepSearchResult> results; // answer only, best first
    QString searched;                      // answer only: what was searched, for the footnote

    bool operator==(const DeepSearchEvent&) const = default;

    static DeepSearchEvent status(const QString& line) { return {Kind::status, line, {}, {}}; }
    static DeepSearchEvent answer(const QString& text, std::vector<DeepSearchResult> results,
                                  const QString& searched) {
        return {Kind::answer, text, std::move(results), searched};
    }
    static DeepSearchEvent failed(const QString& sentence) {
        return {Kind::failed, sentence, {}, {}};
    }
};
