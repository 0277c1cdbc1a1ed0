#pragma once

#include <QString>
#include <QStringList>

class SessionIndex;

// Synthetic homes of the four agents' transcripts for the index and command bar benchmarks:
// Claude Code and Pi files, Codex rollouts (some archived, some compressed) with its state
// database, and OpenCode's database. Each line carries what the agents write around the words
// (ids, times, models, token counts) and most turns call a tool whose output the index never
// keeps, so the words are a small share of the bytes, as in real transcripts. The words are
// those of natural text: the dictionary's (/usr/share/dict/words), used by Zipf's law, some
// 50,000 of them at the larger sizes. A home is made once under
// $TMPDIR/corvane-index-bench-natural-<sessions> and reused.
struct SyntheticHome {
    QString path;
    int sessions = 0;
    qint64 transcriptBytes = 0;
    QStringList vocabulary; // most frequent first

    static const SyntheticHome& of(int sessions);
    // The index of the home, built by a refresh when it holds nothing yet; kept open.
    SessionIndex& index() const;
    QString indexPath() const;
};

// Queries of each class over a home's vocabulary, from common words to rare ones.
struct SyntheticQueries {
    QStringList plain, prefix, several, misspelt;
    // Whole queries a person types key by key.
    QStringList typed;

    static SyntheticQueries of(const SyntheticHome& home);
};
