/*
 * Reduces the marker file to one of three states. read() takes the file through TrustedFile under
 * the rules PolicyFiles gives, parses it as a property list and checks its exact content. A parse
 * failure is caught here and becomes invalid, so it does not reach PolicyAccess as an exception.
 */
#include "policy/EnrollmentMarker.h"

#include "platform/PropertyList.h"
#include "platform/TrustedFile.h"
#include "policy/ManagedPolicy.h"

QString EnrollmentMarker::raw(State state) {
    switch (state) {
    case State::absent:
        return QStringLiteral("absent");
    case State::valid:
        return QStringLiteral("valid");
    case State::invalid:
        break;
    }
    return QStringLiteral("invalid");
}

EnrollmentMarker::State EnrollmentMarker::read() {
    return read(PolicyFiles::current());
}

EnrollmentMarker::State EnrollmentMarker::read(const PolicyFiles& files) {
    const QString file = files.marker();
    const TrustedFile::Result result = TrustedFile::read(file, files.rules(file, 4096));
    if (result.outcome == TrustedFile::Outcome::Missing)
        return State::absent;
    if (result.outcome != TrustedFile::Outcome::Read)
        return State::invalid;
    try {
        const PropertyList document = PropertyList::parse(result.bytes);
        // Exactly two members: a marker with both right values and a third key is still invalid.
        if (!document.isDictionary() || document.toDictionary().size() != 2)
            return State::invalid;
        const PropertyList* enrollment = document.find(QStringLiteral("Enrollment"));
        if (!ManagedPolicy::versionOne(document.find(QStringLiteral("SchemaVersion"))) ||
            !enrollment || !enrollment->isString() ||
            enrollment->toString() != QLatin1String("enterprise"))
            return State::invalid;
        return State::valid;
    } catch (const PropertyListError&) {
        return State::invalid;
    }
}
