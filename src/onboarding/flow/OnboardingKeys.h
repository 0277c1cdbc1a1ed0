#pragma once

#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"
#include "policy/PolicySnapshot.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>
#include <qcorotask.h>
#include <set>

// The account's API keys as the agent step needs them: how many there are, the visible ends of
// all of them when the whole list could be read, and those the setup made meanwhile. Every
// published value announces each assignment through changed(Field).
class OnboardingKeys : public QObject {
    Q_OBJECT

public:
    enum class Field { count, knownSuffixes, awaited };
    Q_ENUM(Field)

    explicit OnboardingKeys(OnboardingContext& context, QObject* parent = nullptr);

    const int& count() const { return count_; }
    // The last four characters of every key of the account; none unless a whole list was read,
    // as only a whole list can prove that a key is not the account's.
    const std::optional<std::set<QString>>& knownSuffixes() const { return knownSuffixes_; }
    // A setup the user asked for waits for the listing to end.
    const bool& awaited() const { return awaited_; }

public:
    bool loading() const { return loading_; }
    // The last four characters of the keys made since the last sign-out.
    const std::set<QString>& made() const { return made_; }

    // Lists the keys in the background unless a listing runs.
    void startLoading();
    QCoro::Task<void> load(std::optional<PolicySnapshot> expectedPolicy);
    // A key create's reply: its key counts as the account's from now on.
    void noteMade(const QByteArray& output);
    // Signing out: no key is known to be the account's any more.
    void forgetKnown();
    // Signed out: the account has no keys to count.
    void forgetCount();

    // ---- Each value set as it is, for the pictures of the preview and the tests of the rules
    // that read it.
    void setKnownSuffixes(std::optional<std::set<QString>> suffixes) {
        publish(*this, Field::knownSuffixes, knownSuffixes_, std::move(suffixes));
    }
    void setAwaited(bool on) { publish(*this, Field::awaited, awaited_, on); }

signals:
    void changed(OnboardingKeys::Field field);
    // A listing ended (a setup may wait for one).
    void listed();

private:
    int count_{};
    std::optional<std::set<QString>> knownSuffixes_{};
    bool awaited_{};

    QCoro::Task<void> loadTask();

    OnboardingContext& context_;
    bool loading_ = false;
    std::set<QString> made_;
};
