#pragma once

#include <QString>
#include <QStringList>
#include <map>

// The one-line string values of a TOML document by their full key paths; everything else in
// the document (other value types, multi-line strings, array-of-tables sections) is skipped.
namespace TOMLStrings {

using Values = std::map<QStringList, QString>;

Values parse(const QString& document);

} // namespace TOMLStrings
