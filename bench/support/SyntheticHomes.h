#pragma once

#include <QString>
#include <QStringList>

class SessionIndex;

// Synthetic homes of the four agents' transcripts for the index and command bar benchmarks:
// Claude Code and Pi files, Codex rollouts (some archived, some compressed) with its state
// database, and OpenCode's database. Each line carries what the agents write around the words
// (ids, times, models, token counts) and most turns call a tool whose output the index never
// keeps, so the words are a small share of the bytes, as in real transcripts. The words are
// those of natural text used by Zipf's law, some 50,000 of them at the larger sizes. A home is
// made once under $TMPDIR/corvane-index-bench-<shape>-<sessions> and reused.
struct SyntheticHome {
    // Mostly tool output (about 130 KB a session), the dictionary's words (/usr/share/dict/words)
    // ranked mostly by length; or shaped as people's sessions are: longer replies, shorter tool
    // output, and a vocabulary whose commonest words are those of conversations about code, long
    // ones among them ("upstream", "release"), found in most sessions.
    enum class Shape { ToolOutput, Conversation };

    QString path;
    Shape shape = Shape::ToolOutput;
    int sessions = 0;
    qint64 transcriptBytes = 0;
    QStringList vocabulary; // most frequent first
    // Words of five letters or more found in 75 to 85 % of the sessions, most frequent first.
    QStringList common;

    static const SyntheticHome& of(int sessions, Shape shape = Shape::ToolOutput);
    static const char* nameOf(Shape shape);
    // The index of the home, built by a refresh when it holds nothing yet; kept open.
    SessionIndex& index() const;
    QString indexPath() const;
};

// Queries of each class over a home's vocabulary, from common words to rare ones.
struct SyntheticQueries {
    QStringList plain, prefix, several, misspelt;
    // Whole queries a person types key by key: two or three words a session is about, and
    // words common to most sessions followed by a word typed letter by letter.
    QStringList typed;

    static SyntheticQueries of(const SyntheticHome& home);
};
