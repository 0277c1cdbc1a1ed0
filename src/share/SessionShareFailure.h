#pragma once

#include <QString>
#include <exception>
#include <string>

// The error of every chat-sharing operation on files: packing, exporting, unpacking and
// installing. message() is the sentence shown to the user.
class SessionShareFailure : public std::exception {
public:
    enum class Kind {
        unsupported, // an agent whose chats cannot be shared (detail: the agent id)
        tooLarge,    // the packed file exceeds the limit (size: its length)
        noFolder,    // the folder for a received chat can't be created (detail: the folder)
        missing,     // the session's transcript is gone
        unreadable,  // not a shared chat file this version reads
        oversized,   // a received file larger than any chat Corvane sends
        newer,       // written in another format version
    };

    static SessionShareFailure unsupported(const QString& harness);
    static SessionShareFailure tooLarge(qint64 size);
    static SessionShareFailure noFolder(const QString& folder);
    static SessionShareFailure missing() { return SessionShareFailure(Kind::missing); }
    static SessionShareFailure unreadable() { return SessionShareFailure(Kind::unreadable); }
    static SessionShareFailure newer() { return SessionShareFailure(Kind::newer); }
    static SessionShareFailure oversized() { return SessionShareFailure(Kind::oversized); }

    Kind kind() const { return kind_; }
    const QString& detail() const { return detail_; }
    qint64 size() const { return size_; }
    QString message() const;
    const char* what() const noexcept override;

    bool operator==(const SessionShareFailure& other) const {
        return kind_ == other.kind_ && detail_ == other.detail_ && size_ == other.size_;
    }

private:
    explicit SessionShareFailure(Kind kind, QString detail = {}, qint64 size = 0);

    Kind kind_;
    QString detail_;
    qint64 size_;
    std::string what_;
};
