#pragma once

#include "platform/Json.h"

#include <QVariant>

// Fixtures and dumps cross between the project's JSON and QML's values here.
namespace JsonValue {

QVariant toVariant(const Json& json);
Json fromVariant(const QVariant& value);

} // namespace JsonValue
