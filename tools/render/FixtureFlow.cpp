/*
 * Fills an onboarding flow and a logo spinner from fixture maps, so that pages can be drawn in a
 * chosen state without a real setup running. Each setFixture replaces the whole earlier state and
 * signals once at its end, when the getters already return the new values.
 */
#include "FixtureFlow.h"

namespace {

std::set<QString> names(const QVariant& list) {
    std::set<QString> all;
    for (const QVariant& v : list.toList())
        all.insert(v.toString());
    return all;
}

} // namespace

void FixtureFlow::setFixture(const QVariantMap& fixture) {
    fixture_ = fixture;
    harnesses_.clear();
    for (const QVariant& v : fixture.value(QStringLiteral("agents")).toList()) {
        const QVariantMap a = v.toMap();
        Harness h;
        h.harness = a.value(QStringLiteral("id")).toString();
        h.name = a.value(QStringLiteral("name"), h.harness).toString();
        h.installed = true;
        h.connected = a.value(QStringLiteral("connected")).toBool();
        harnesses_.push_back(h);
    }
    ids_.clear();
    // The ids pass through a set, so they come out sorted and without duplicates: "b", "a", "b"
    // gives "a", "b".
    for (const QString& id : names(fixture.value(QStringLiteral("ids"))))
        ids_.append(id);
    disconnects_ = names(fixture.value(QStringLiteral("disconnects")));
    finished_ = names(fixture.value(QStringLiteral("finished")));
    const QString setup = fixture.value(QStringLiteral("setup")).toString();
    // A missing or unknown word counts as running.
    setup_ = setup == QLatin1String("done")     ? Setup::done
             : setup == QLatin1String("failed") ? Setup::failed
                                                : Setup::running;
    connectors_ = fixture.value(QStringLiteral("connectors")).toBool();
    emit changed();
}

void FixtureLogo::setFixture(const QVariantMap& fixture) {
    // The flag is true for a still logo, so a fixture without "spinning" gives one that does not
    // move. The old spinner is destroyed here, hence the signal below that makes bindings fetch
    // the new pointer.
    spinner_ = std::make_unique<LogoSpinner>(!fixture.value(QStringLiteral("spinning")).toBool());
    connect(spinner_.get(), &LogoSpinner::environmentReady, this, &FixtureLogo::spinnerChanged);
    emit spinnerChanged();
}
