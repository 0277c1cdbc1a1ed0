/*
 * Carries one send from choosing a recipient to its outcome as a plain value: the phase sits
 * beside the people found, the choice made among them, the note and the link. Equality compares
 * each field of the draft and of its phase, so two drafts are equal only when nothing in them
 * differs.
 */
#pragma once

#include "commandbar/CommandBarRow.h"
#include "share/SlackPerson.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

// The state of sending one session to Slack as a chat.
struct SendDraft {
    // Build one through the factories: they leave the text empty except for sending and failed.
    // Equality includes the text, so a leftover sentence would make two choosing phases differ.
    struct Phase {
        enum class Kind { sending, failed, choosing, writing, sent };
        Kind kind = Kind::choosing;
        QString text; // sending: the progress line; failed: the sentence shown

        static Phase sending(const QString& line) { return {Kind::sending, line}; }
        static Phase failed(const QString& sentence) { return {Kind::failed, sentence}; }
        static Phase choosing() { return {Kind::choosing, {}}; }
        static Phase writing() { return {Kind::writing, {}}; }
        static Phase sent() { return {Kind::sent, {}}; }
        bool operator==(const Phase&) const = default;
    };

    CommandBarRow row;
    Phase phase = Phase::choosing();
    std::vector<SlackPerson> people;
    bool looking = false;
    std::optional<QString> highlighted;
    std::optional<SlackPerson> recipient;
    QString note;
    std::optional<QString> problem;
    bool imagesLeftOut = false;
    std::optional<QUrl> slackLink;

    bool operator==(const SendDraft&) const = default;
};
