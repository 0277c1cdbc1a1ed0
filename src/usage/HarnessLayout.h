#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The saved arrangement of the panel's spend rows for one user and range: the row ids in the
// order shown (shown rows first, then folded ones) and the agents whose rows are folded.
struct HarnessLayout {
    std::vector<QString> order;
    std::vector<QString> idle;

    // {"idle":[...],"order":[...]}
    QByteArray encoded() const;
    // Both keys are required and must hold arrays of strings; anything else is no layout.
    static std::optional<HarnessLayout> decoded(const QByteArray& bytes);

    bool operator==(const HarnessLayout&) const = default;
};
