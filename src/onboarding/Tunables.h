#pragma once

#include <optional>

// The timings and geometry knobs of the onboarding animations, with one global time scale.
struct Tunables {
    double riseDuration = 0.55;
    double hold = 0.8;
    double wipeDuration = 0.6;
    double genieDuration = 0.65;
    double stagger = 0.42;
    double neck = 2.6;
    double fadeDistance = 56;
    double stripHeight = 2;
    double timeScale = 1;
    std::optional<bool> reduceMotion;
    bool resizeFirst = false;
    double resizeDuration = 0.5;

    bool operator==(const Tunables&) const = default;

    // The process-wide values; they never change while the application runs.
    static const Tunables& current();

    // A duration at this time scale (counted as at least 0.01).
    double scaled(double seconds) const;
    bool effectiveReduceMotion(bool system) const { return reduceMotion.value_or(system); }
};
