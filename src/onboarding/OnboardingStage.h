#pragma once

#include <QString>

// A step's state with an optional failure sentence.
template <typename E> struct OnboardingStage {
    E which{};
    QString message; // failed only
    bool is(E e) const { return which == e; }
    bool operator==(const OnboardingStage&) const = default;
};
