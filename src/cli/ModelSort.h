#pragma once

#include <QString>
#include <optional>

// How a model picker orders its models. The raw value is both the choice's label and what the
// menu stores under "modelSort".
enum class ModelSort { Release, Name };

namespace ModelSorts {

inline QString raw(ModelSort sort) {
    return sort == ModelSort::Release ? QStringLiteral("Release date") : QStringLiteral("Name");
}

inline std::optional<ModelSort> fromRaw(const QString& raw) {
    if (raw == QLatin1String("Release date"))
        return ModelSort::Release;
    if (raw == QLatin1String("Name"))
        return ModelSort::Name;
    return std::nullopt;
}

inline constexpr ModelSort allCases[] = {ModelSort::Release, ModelSort::Name};

} // namespace ModelSorts
