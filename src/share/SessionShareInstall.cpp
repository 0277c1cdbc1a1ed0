/*
 * Writes a received chat into the local agent's own session store under a new id and returns the
 * session that describes it. install checks the header first, creates the working folder, then
 * picks the file path and adapts the transcript for Claude or Codex. The old id and folder are
 * swapped by replacing, which works on raw bytes without parsing. The title line and the write to
 * disk come last.
 */
#include "share/SessionShareInstall.h"

#include "index/SessionSources.h"
#include "platform/PrivateFiles.h"
#include "sessions/SessionIDs.h"
#include "share/SessionShareCodexRepairs.h"
#include "share/SessionSharePack.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>
#include <stdexcept>

namespace SessionShare {

namespace {

// The text as a JSON string literal, quotation marks included, "/" and non-ASCII unescaped.
QByteArray json(const QString& text) {
    Json::WriteOptions options;
    options.escapeSlash = false;
    return QByteArray::fromStdString(Json(text).write(options));
}

// Every other session id is rewritten in the whole transcript, so an id that could occur by
// chance in its text (a word, a number) would corrupt it.
bool isSessionID(const QString& id) {
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{8,}$"));
    return form.match(id).hasMatch();
}

QByteArray codexData(const QByteArray& transcript) {
    // The source edits are limited to the header line, so the same text in later lines stays. No
    // id is passed to stripCodexPagination, because install replaces the id in the whole
    // transcript afterwards.
    const qsizetype feed = transcript.indexOf('\n');
    QByteArray first = feed < 0 ? transcript : transcript.left(feed);
    first = replacing(first, QStringLiteral(R"("source":"vscode")"),
                      QStringLiteral(R"("source":"cli")"));
    first =
        replacing(first, QStringLiteral(R"("source":"exec")"), QStringLiteral(R"("source":"cli")"));
    QByteArray data = stripCodexPagination(first);
    if (feed >= 0)
        data += transcript.mid(feed);
    return backfillLegacyCodexMessages(data);
}

} // namespace

QString claudeFolderName(const QString& path) {
    QString name;
    // Goes by code point, so a character that takes two UTF-16 units gives one "-".
    // /home/me/my.app becomes -home-me-my-app.
    for (char32_t scalar : path.toUcs4()) {
        const bool keep = (scalar >= 'a' && scalar <= 'z') || (scalar >= 'A' && scalar <= 'Z') ||
                          (scalar >= '0' && scalar <= '9');
        name += keep ? QChar(static_cast<char16_t>(scalar)) : QChar('-');
    }
    return name;
}

QString uuid7(const QDateTime& date) {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    unsigned char bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    const quint64 millis = static_cast<quint64>(std::max<qint64>(0, date.toMSecsSinceEpoch()));
    // The first 6 bytes become the time in milliseconds, highest byte first, so ids sort by time:
    // 0x0123456789AB starts the id as 01234567-89ab. A time before the epoch counts as 0.
    for (int i = 0; i < 6; ++i)
        bytes[i] = static_cast<unsigned char>(millis >> (8 * (5 - i)));
    // Sets version 7 and the variant bits and leaves the rest random: 0xAB becomes 0x7B here, and
    // 0xFF becomes 0xBF below.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x70);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const QString hex =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex());
    return hex.mid(0, 8) + "-" + hex.mid(8, 4) + "-" + hex.mid(12, 4) + "-" + hex.mid(16, 4) + "-" +
           hex.mid(20, 12);
}

QByteArray replacing(const QByteArray& bytes, const QString& find, const QString& with) {
    const QByteArray needle = find.toUtf8();
    // An empty needle would match without moving start forward, and the loop below would not end.
    if (needle.isEmpty() || !bytes.contains(needle))
        return bytes;
    const QByteArray replacement = with.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype start = 0;
    for (qsizetype at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, start)) {
        out.append(bytes.constData() + start, at - start);
        out += replacement;
        // The search goes on after the match in the source, so a replacement that contains the
        // needle isn't replaced again.
        start = at + needle.size();
    }
    out.append(bytes.constData() + start, bytes.size() - start);
    return out;
}

IndexedSession install(const SharedChat& chat, const QByteArray& transcript, const QString& folder,
                       const QString& home, const Environment& environment, const QDateTime& now) {
    if (!harnesses().contains(chat.harness))
        throw Failure::unsupported(chat.harness);
    if (!isSessionID(chat.sessionID))
        throw Failure::unreadable();
    if (!QDir().mkpath(folder))
        throw Failure::noFolder(folder);
    // canonicalFilePath gives an empty string for a path that doesn't exist, so it comes after
    // mkpath. The resolved path also names Claude's project folder, through claudeFolderName.
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    const QString real = resolved.isEmpty() ? folder : resolved;

    const bool claude = chat.harness == QLatin1String("claude-code");
    QString id;
    QString target;
    QByteArray data;
    if (claude) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        target = SessionSources::claudeProjects(home, environment) + "/" + claudeFolderName(real) +
                 "/" + id + ".jsonl";
        data = transcript;
    } else {
        id = uuid7(now);
        const QString stamp = now.toLocalTime().toString(
            QStringLiteral("yyyy/MM/dd/'rollout-'yyyy-MM-dd'T'HH-mm-ss"));
        target =
            SessionIDs::codexHome(home, environment) + "/sessions/" + stamp + "-" + id + ".jsonl";
        data = codexData(transcript);
    }
    data = replacing(data, chat.sessionID, id);
    // Matches the whole member with its closing quotation mark, so for /w/app neither /w/app2 nor
    // a mention of the path in ordinary text is changed.
    if (chat.cwd && !chat.cwd->isEmpty())
        data = replacing(data, QString::fromUtf8("\"cwd\":" + json(*chat.cwd)),
                         QString::fromUtf8("\"cwd\":" + json(real)));
    if (claude && !chat.title.isEmpty()) {
        // The title needs a line of its own. It is added after the replacements, so they can't
        // alter its text.
        if (!data.isEmpty() && !data.endsWith('\n'))
            data += '\n';
        data += R"({"type":"custom-title","customTitle":)" + json(chat.title) +
                R"(,"sessionId":")" + id.toUtf8() + "\"}\n";
    }
    const QString parent = QFileInfo(target).path();
    if (const auto made = PrivateFiles::createDirectory(parent); !made)
        throw std::runtime_error(made.error.toStdString());
    if (const auto written = PrivateFiles::writeAtomically(target, data); !written)
        throw std::runtime_error(written.error.toStdString());

    // Both times are the moment of installing, not the sender's, and the id is the new one written
    // into the file.
    IndexedSession session;
    session.key = chat.harness + ":" + id;
    session.harness = chat.harness;
    session.sessionID = id;
    session.cwd = real;
    session.title = chat.title;
    session.branch = chat.branch;
    session.started = now;
    session.updated = now;
    session.turns = chat.turns;
    session.summary = chat.summary;
    return session;
}

} // namespace SessionShare
