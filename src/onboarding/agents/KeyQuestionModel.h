#pragma once

#include "onboarding/OnboardingModel.h"
#include "onboarding/agents/KeyAnswerValue.h"
#include "onboarding/agents/KeyDiagramAgentValue.h"
#include "onboarding/agents/KeyDiagramKeyValue.h"
#include "onboarding/window/OnboardingPageModel.h"
#include "setup/HarnessSetup.h"

#include <QList>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <set>
#include <vector>

// The key question before a setup that connects agents while one key is saved on this computer:
// a new key for each agent, one new key for all, or the saved key, with the diagram of each
// agent over the key it gets. It writes nothing but the flow's key choice.
class KeyQuestionModel : public OnboardingPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // In order.
    Q_PROPERTY(QList<KeyAnswerValue> answers READ answers NOTIFY changed)
    // Left to right.
    Q_PROPERTY(QList<KeyDiagramAgentValue> agents READ agents NOTIFY changed)
    // One shared key under the tiles instead of one key each.
    Q_PROPERTY(bool sharedKey READ sharedKey NOTIFY changed)
    // The key under each agent.
    Q_PROPERTY(QList<KeyDiagramKeyValue> keys READ keys NOTIFY changed)
    Q_PROPERTY(bool continueEnabled READ continueEnabled NOTIFY changed)

public:
    struct State {
        std::vector<Harness> agents; // installed, in the CLI's order, that the plan connects
        std::vector<OnboardingAgents::SavedKey> savedKeys;
        HarnessSetup::KeyChoice choice;
        bool updatingCLI = false;
    };

    struct Answer {
        QString title;
        QString detail;
        bool selected = false;
        bool enabled = true;
        bool operator==(const Answer&) const = default;
    };

    struct Content {
        QString title;
        QString caption;
        std::vector<Answer> answers;
        bool sharedKey = false;
        std::set<QString> savedKeyAgents;
        bool continueEnabled = true;
        bool operator==(const Content&) const = default;
    };

    static std::set<QString> ids(const State& state);
    // The answer the choice matches: 0, 1 (more than one agent), 2 or none.
    static std::optional<int> preset(const State& state);
    static Content make(const State& state);
    // What choosing answer `index` writes; none for a disabled or unknown answer.
    static std::optional<HarnessSetup::KeyChoice> choice(const State& state, int index);
    // What tapping the key under an agent writes; none unless one key is saved.
    static std::optional<HarnessSetup::KeyChoice> toggled(const State& state, const QString& id);
    static State state(const OnboardingModel& model);

    using OnboardingPageModel::OnboardingPageModel;

    QString title() const { return content().title; }
    QString caption() const { return content().caption; }
    QList<KeyAnswerValue> answers() const;
    QList<KeyDiagramAgentValue> agents() const;
    bool sharedKey() const { return content().sharedKey; }
    QList<KeyDiagramKeyValue> keys() const;
    bool continueEnabled() const { return content().continueEnabled; }

    // The answer row's index in the list shown (the saved key's row is always the last).
    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void toggleKey(const QString& id);
    Q_INVOKABLE void back();
    Q_INVOKABLE void proceed();

private:
    State current() const;
    Content content() const;
};
