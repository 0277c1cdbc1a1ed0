#pragma once

#include <QString>
#include <QStringList>
#include <map>

// The one-line string values of a TOML document by their full key paths; everything else in
// the document (other value types, multi-line strings, array-of-tables sections) is skipped.
// Our own reader rather than a full TOML parser: a line it does not understand is skipped and
// the rest still read, and bare keys take letters of any script; a full parser refuses the
// whole document instead.
namespace TOMLStrings {

using Values = std::map<QStringList, QString>;

Values parse(const QString& document);

} // namespace TOMLStrings
