#pragma once

#include "cli/Harness.h"
#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"
#include "policy/PolicySnapshot.h"
#include "setup/HarnessSetup.h"
#include "setup/HarnessSetupPlan.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

class OnboardingCLIUpdate;
class OnboardingKeys;

// The agent step's agents: those the CLI finds, the selection, the agents set up for another
// account or endpoint, the plan and the key question. Every published value announces each
// assignment through changed(Field).
class OnboardingAgents : public QObject {
    Q_OBJECT

public:
    // A saved API key with the agents that use it, for the key question.
    struct SavedKey {
        QString masked;
        QString suffix;
        QStringList agents; // display names
        bool operator==(const SavedKey&) const = default;
    };

    enum class Field {
        harnesses,
        harnessesLoaded,
        harnessesError,
        selected,
        keyChoice,
        askingKey,
        pendingMoves
    };
    Q_ENUM(Field)

    OnboardingAgents(OnboardingContext& context, OnboardingKeys& keys,
                     OnboardingCLIUpdate& cliUpdate, QObject* parent = nullptr);

    const std::vector<Harness>& harnesses() const { return harnesses_; }
    const bool& harnessesLoaded() const { return harnessesLoaded_; }
    const std::optional<QString>& harnessesError() const { return harnessesError_; }
    const std::set<QString>& selected() const { return selected_; }
    const HarnessSetup::KeyChoice& keyChoice() const { return keyChoice_; }
    const bool& askingKey() const { return askingKey_; }
    // The agents a setup moved here that no agent list has confirmed yet.
    const std::set<QString>& pendingMoves() const { return pendingMoves_; }

public:
    // Lists the agents to learn whether the CLI is usable: false only when it is too old. The
    // agents found are shown; the later steps report any other failure.
    QCoro::Task<bool> probe();
    // Lists the agents (and starts the keys' listing when none are known); true once the rows
    // are shown, false when the CLI is too old or the listing failed.
    QCoro::Task<bool> reload();
    // A fresh agent list: the selection keeps what the user chose of it, else the default.
    void show(std::vector<Harness> rows);
    // The agent list a setup read back, the selection left as it is.
    void replace(std::vector<Harness> rows);
    // The CLI changed: the agents are looked for again.
    void forget();
    void toggle(const QString& id);
    void setKeyChoice(HarnessSetup::KeyChoice choice);
    void setAskingKey(bool asking);
    // A setup moved `moved` here: those of them and of the earlier moves that the agent list
    // does not confirm stay pending.
    void noteMoves(const std::set<QString>& moved, const QString& expectedBaseURL);
    // Signed out: no move waits for its confirmation.
    void forgetMoves();

    std::optional<QString> expectedBaseURL(const PolicySnapshot& policy) const;
    std::set<QString> foreignHarnesses(const QString& expectedBaseURL) const;
    std::set<QString> foreignHarnesses() const;
    std::set<QString> unconfirmedMoves(const std::set<QString>& moves,
                                       const QString& expectedBaseURL) const;
    HarnessSetupPlan plan() const;
    std::vector<Harness> detected() const;
    std::vector<SavedKey> savedKeys() const;
    bool canReuseSavedKey() const { return savedKeys().size() == 1; }
    // The plan connects agents, moves none, and one saved key could serve them.
    bool offersSavedKey(const HarnessSetupPlan& plan) const;
    // The setup button's title, with the connectors the setup would add.
    QString setupTitle(const QStringList& connectorTargets) const;

    // ---- Each value set as it is, for the pictures of the preview and the tests of the rules
    // that read it.
    void setHarnessesLoaded(bool loaded) {
        publish(*this, Field::harnessesLoaded, harnessesLoaded_, loaded);
    }
    void setHarnessesError(std::optional<QString> error) {
        publish(*this, Field::harnessesError, harnessesError_, std::move(error));
    }
    void setSelected(std::set<QString> ids) {
        publish(*this, Field::selected, selected_, std::move(ids));
    }
    void setPendingMoves(std::set<QString> ids) {
        publish(*this, Field::pendingMoves, pendingMoves_, std::move(ids));
    }

signals:
    void changed(OnboardingAgents::Field field);

private:
    std::vector<Harness> harnesses_{};
    bool harnessesLoaded_{};
    std::optional<QString> harnessesError_{};
    std::set<QString> selected_{};
    HarnessSetup::KeyChoice keyChoice_{};
    bool askingKey_{};
    std::set<QString> pendingMoves_{};

    OnboardingContext& context_;
    OnboardingKeys& keys_;
    OnboardingCLIUpdate& cliUpdate_;
    bool selectionMade_ = false;
};
