#pragma once

#include "cli/Wire.h"

#include <QString>
#include <optional>
#include <vector>

// The reply of the key-list command; only the id and last four characters of a key are read.
struct KeyList {
    struct Item {
        std::optional<QString> id;
        std::optional<QString> lastFour;

        bool operator==(const Item&) const = default;
        static Item decode(const Wire::Fields& f) {
            return {f.optional<QString>("id"), f.optional<QString>("lastFour")};
        }
    };

    std::vector<Item> data;
    std::optional<bool> hasMore;

    bool operator==(const KeyList&) const = default;
    static KeyList decode(const Wire::Fields& f) {
        return {f.required<std::vector<Item>>("data"), f.optional<bool>("hasMore")};
    }
};
