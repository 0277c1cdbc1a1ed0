#include "signin/SignInAttempt.h"

#include "platform/Clock.h"
#include "signin/SignInPageClassifier.h"

using Kind = SignInPageClassifier::StateKind;

SignInAttempt::SignInAttempt(Clock& clock, Timing timing)
    : clock_(clock), timing_(timing), started_(clock.monotonic()), deadline_(timing.attemptLimit) {}

void SignInAttempt::begin() {
    started_ = clock_.monotonic();
}

double SignInAttempt::since(TimePoint point) const {
    return std::chrono::duration<double>(clock_.monotonic() - point).count();
}

double SignInAttempt::elapsed() const {
    return since(started_);
}

SignInAttempt::Observation SignInAttempt::observe(View view, const QString& state) {
    Observation seen;
    auto recorded = stateSince_.find(view);
    if (recorded == stateSince_.end() || recorded->second.first != state) {
        stateSince_[view] = {state, clock_.monotonic()};
        if (trail_.isEmpty() || trail_.last() != state)
            trail_.append(state);
        seen.changed = true;
    }
    if (const auto next = SignInProgress::next(phase_, state, seen.changed);
        next && *next > phase_) {
        phase_ = *next;
        seen.phase = phase_;
    }
    const double waited = since(stateSince_[view].second);
    if (state == QLatin1String("okta-device-challenge") && !deviceChallengeSeen_) {
        deviceChallengeSeen_ = true;
        deadline_ = std::max(deadline_, elapsed() + timing_.deviceChallengeAllowance);
        seen.deviceChallengeExtended = true;
    }
    seen.reaction = react(state, waited);
    return seen;
}

SignInAttempt::Reaction SignInAttempt::react(const QString& state, double waited) {
    using R = Reaction::Kind;
    switch (SignInPageClassifier::kind(state)) {
    case Kind::progressing:
        return {};
    case Kind::needsPerson:
        if (waited > timing_.blockedAfter)
            return {R::fallBack, QStringLiteral("needs-person-") + state};
        return {};
    case Kind::error:
        if (waited > timing_.blockedAfter)
            return {R::fallBack, QStringLiteral("error-") + state};
        return {};
    case Kind::stuckAfterDelay:
        if (waited > timing_.stuckAfter)
            return {R::fallBack, QStringLiteral("stuck-") + state};
        return {};
    case Kind::consentRefused:
        return retryConsent(waited);
    }
    return {};
}

SignInAttempt::Reaction SignInAttempt::retryConsent(double waited) {
    using R = Reaction::Kind;
    if (consentRetried_) {
        if (loadedSinceConsentRetry_)
            return {R::fallBack, QStringLiteral("error-corvane-consent-error")};
        if (waited > timing_.stuckAfter)
            return {R::fallBack, QStringLiteral("stuck-corvane-consent-retry")};
        return {};
    }
    if (waited <= timing_.blockedAfter)
        return {};
    consentRetried_ = true;
    loadedSinceConsentRetry_ = false;
    deadline_ = std::max(deadline_, elapsed() + timing_.consentRetryAllowance);
    return {R::retryConsent, {}};
}

void SignInAttempt::committed() {
    if (consentRetried_)
        loadedSinceConsentRetry_ = true;
}

SignInAttempt::Reaction SignInAttempt::consentRetryAnswered(bool pressed) const {
    if (pressed)
        return {};
    return {Reaction::Kind::fallBack, QStringLiteral("error-corvane-consent-no-retry")};
}

bool SignInAttempt::setMarks(View view, const QString& marks) {
    auto& stored = marks_[view];
    if (stored == marks)
        return false;
    stored = marks;
    return true;
}

void SignInAttempt::forget(View view) {
    stateSince_.erase(view);
    marks_.erase(view);
}

std::optional<QString> SignInAttempt::stateOf(View view) const {
    const auto found = stateSince_.find(view);
    if (found == stateSince_.end())
        return std::nullopt;
    return found->second.first;
}

double SignInAttempt::stateAge(View view) const {
    const auto found = stateSince_.find(view);
    return since(found == stateSince_.end() ? started_ : found->second.second);
}

QString SignInAttempt::marksOf(View view) const {
    const auto found = marks_.find(view);
    return found == marks_.end() ? QString() : found->second;
}

TelemetrySignInSummary SignInAttempt::summary(const QString& attempt, const QString& outcome,
                                              const QString& reason, const std::vector<View>& views,
                                              const QString& accessPass) const {
    TelemetrySignInSummary record;
    record.attempt = attempt;
    record.outcome = outcome;
    record.reason = reason;
    record.lastState = QStringLiteral("unobserved");
    for (auto view = views.rbegin(); view != views.rend(); ++view)
        if (const auto state = stateOf(*view)) {
            record.lastState = *state;
            break;
        }
    for (auto view = views.rbegin(); view != views.rend(); ++view)
        if (const QString marks = marksOf(*view); !marks.isEmpty()) {
            record.pageMarks = marks;
            break;
        }
    record.statesText = statesText(trail_);
    record.elapsedSeconds = elapsed();
    record.accessPass = accessPass;
    record.consentRetried = consentRetried_;
    record.views = static_cast<int>(views.size());
    return record;
}

QString SignInAttempt::statesText(const QStringList& states, int limit) {
    const QString gap = QStringLiteral("\u2026>");
    for (qsizetype dropped = 0; dropped < states.size(); ++dropped) {
        QString text = states.mid(dropped).join(u'>');
        if (dropped > 0)
            text.prepend(gap);
        if (text.size() <= limit)
            return text;
    }
    return states.isEmpty() ? QString() : gap;
}
