#pragma once

#include "onboarding/OnboardingModel.h"
#include "onboarding/agents/RestartSessionsRow.h"
#include "onboarding/window/OnboardingPageModel.h"
#include "sessions/AgentSession.h"

#include <QList>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <set>
#include <vector>

// "Restart your sessions": after a setup, the agent sessions still running on the old settings,
// each with its agent, terminal and folder and the control its state allows, and the buttons
// that restart every restartable one or go on. The restarts themselves are the flow model's.
class RestartSessionsPageModel : public OnboardingPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QList<RestartSessionsRow> rows READ rows NOTIFY changed)
    Q_PROPERTY(bool scrolls READ scrolls NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool primaryBusy READ primaryBusy NOTIFY changed)
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY changed)
    Q_PROPERTY(bool secondaryEnabled READ secondaryEnabled NOTIFY changed)

public:
    // A list of this many sessions or more scrolls, in a box of this height.
    static constexpr int scrollingCount = 6;
    static constexpr double scrollHeight = 308;

    struct State {
        std::vector<AgentSession> sessions;
        std::vector<AgentSession> restartable;
        std::set<QString> restarting;
        std::optional<QString> confirming;
        bool restartingAll = false;
        std::optional<QString> notice;
        // Folders under it are written from "~".
        QString home;
    };

    using Row = RestartSessionsRow;
    using Control = RestartSessionControl::Kind;

    struct Content {
        QString title;
        QString subtitle;
        std::vector<Row> rows;
        QString primaryTitle;
        bool primaryBusy = false;
        // Restarts every restartable session; else the page is left.
        bool primaryRestarts = false;
        std::optional<QString> secondaryTitle;
        bool secondaryEnabled = true;
        bool operator==(const Content&) const = default;
    };

    static Row row(const AgentSession& session, const State& state);
    static Content make(const State& state);
    static State state(const OnboardingModel& model);

    using OnboardingPageModel::OnboardingPageModel;

    QString title() const { return content().title; }
    QString subtitle() const { return content().subtitle; }
    QString note() const;
    QList<RestartSessionsRow> rows() const;
    bool scrolls() const { return int(content().rows.size()) >= scrollingCount; }
    QString primaryTitle() const { return content().primaryTitle; }
    bool primaryBusy() const { return content().primaryBusy; }
    QString secondaryTitle() const { return content().secondaryTitle.value_or(QString()); }
    bool secondaryEnabled() const { return content().secondaryEnabled; }

    Q_INVOKABLE void primary();
    Q_INVOKABLE void secondary();
    // The row's control: arms or confirms its restart, or copies its resume command.
    Q_INVOKABLE void pressRow(const QString& id);

private:
    Content content() const;
    std::optional<AgentSession> session(const QString& id) const;
};
