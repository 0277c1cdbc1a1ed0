/*
 * Decodes a reply object into plain comparable structs; Wire converts the array by element, and
 * both levels build their result by brace initialisation, so field order matters.
 */
#pragma once

#include "cli/Wire.h"

#include <QString>
#include <vector>

// The benchmarks a workload can weigh, the reply of the workload-benchmarks command.
struct BenchmarkOptions {
    struct Option {
        QString id;
        QString name;
        bool operator==(const Option&) const = default;
        static Option decode(const Wire::Fields& f) {
            return {f.required<QString>("id"), f.required<QString>("name")};
        }
    };

    int maxSelections = 0;
    std::vector<Option> data;

    bool operator==(const BenchmarkOptions&) const = default;
    static BenchmarkOptions decode(const Wire::Fields& f) {
        // Positional: maxSelections must stay declared before data, as the limit fills the first
        // member.
        return {f.required<int>("maxSelections"), f.required<std::vector<Option>>("data")};
    }
};
