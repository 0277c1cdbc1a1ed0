#pragma once

#include "platform/UserDefaults.h"
#include "usage/HarnessLayout.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

// The spend rows' layouts: the one held while a newly chosen range loads, and the one saved per
// account and range in the user defaults, read once and written only when it changed. Without a
// store (the preview) no layout is read or kept.
class HarnessLayouts {
public:
    using Key = std::int64_t; // HistoryRange::key
    using Store = std::function<std::optional<UserDefaults>()>;

    explicit HarnessLayouts(Store store) : store_(std::move(store)) {}

    // The user defaults key of a user's layout for a range.
    static QString key(const std::optional<QString>& user, Key days);

    const std::optional<HarnessLayout>& held() const { return held_; }
    void hold(HarnessLayout layout) { held_ = std::move(layout); }
    void release() { held_.reset(); }

    std::optional<HarnessLayout> saved(const QString& key);
    // Stores the layout unless it is the one saved already.
    void remember(const QString& key, const HarnessLayout& layout);
    // What the rows follow while they load: the held layout, else the saved one.
    std::optional<HarnessLayout> loading(const QString& key);

private:
    Store store_;
    std::optional<HarnessLayout> held_;
    std::map<QString, std::optional<HarnessLayout>> saved_; // by key, also a read that found none
};
