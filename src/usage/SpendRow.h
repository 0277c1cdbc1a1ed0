#pragma once

#include "cli/Harness.h"

#include <QString>
#include <variant>

// One spend row of the menu panel: a harness or a spend source outside the service. The source
// type (the AI-spend reply's source, with `id`, `name` and `tile`) lives with the usage data, so
// the row is written over it: SpendRow<AISpend::Source>.
template <typename Source> class SpendRow {
public:
    explicit SpendRow(Harness harness) : payload_(std::move(harness)) {}
    explicit SpendRow(Source source) : payload_(std::move(source)) {}

    const Harness* harness() const { return std::get_if<Harness>(&payload_); }
    const Source* source() const { return std::get_if<Source>(&payload_); }

    // Spend sources are prefixed so that one cannot collide with a harness of the same id.
    QString id() const {
        if (const Harness* h = harness())
            return h->harness;
        return QStringLiteral("spend:") + source()->id;
    }
    QString name() const {
        if (const Harness* h = harness())
            return h->rowName();
        return source()->name;
    }
    QString tile() const {
        if (const Harness* h = harness())
            return h->harness;
        return source()->tile;
    }

    bool operator==(const SpendRow&) const = default;

private:
    std::variant<Harness, Source> payload_;
};
