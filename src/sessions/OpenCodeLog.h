#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The OpenCode agent's log parsed into its runs (one per start in a folder) and the sessions
// each run created; kept in a process-wide cache that reads only what was appended.
struct OpenCodeLog {
    struct Run {
        QString id;
        double started = 0; // seconds since 1970
        QString directory;
        bool operator==(const Run&) const = default;
    };

    std::vector<Run> runs;
    QHash<QString, QStringList> created;

    OpenCodeLog() = default;
    explicit OpenCodeLog(const QString& text) { append(text); }
    static OpenCodeLog read(const QString& home);
    static QString path(const QString& home);

    void append(const QString& text);
    static QHash<QString, QString> fields(QStringView line);
    static OpenCodeLog cached(const QString& home);
    std::optional<QStringList> sessions(const QString& directory, double started) const;
    // An internet date-time with fractional seconds and a zone, in seconds since 1970.
    static std::optional<double> timestamp(const QString& text);
};
