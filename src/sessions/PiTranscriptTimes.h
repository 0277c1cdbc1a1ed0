#pragma once

#include "platform/FolderWatcher.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A live map of every Pi transcript and its last modification time, kept current by a
// recursive folder watch so that frequent scans need not re-read the transcript tree.
class PiTranscriptTimes {
public:
    struct Written {
        QString id;
        double date = 0; // seconds since 1970
        QString path;
        bool operator==(const Written&) const = default;
    };

    PiTranscriptTimes() = default;
    ~PiTranscriptTimes();
    static PiTranscriptTimes& shared();

    // Transcripts last modified at or after `since`; none when the tree cannot be read.
    std::optional<std::vector<Written>> written(const QString& piHome, double since, bool fresh);
    static std::optional<QHash<QString, Written>> readAll(const QString& root);
    static QString id(const QString& fileName);

    // Whether the next non-fresh call for this Pi home answers from the map.
    bool live(const QString& piHome);

private:
    void changed(const std::vector<FolderWatcher::Event>& events, quint64 generation);

    std::mutex lock_;
    std::optional<QString> root_;
    QHash<QString, Written> times_;
    bool current_ = false;
    quint64 generation_ = 0;
    std::unique_ptr<FolderWatcher> stream_;
};
