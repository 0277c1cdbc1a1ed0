#pragma once

#include <QByteArray>
#include <QString>

// Embedded images taken out of a transcript to make a chat fit its file.
namespace SessionShare {

// What stands in for an image left out.
extern const QString imagePlaceholder;
// The transcript with embedded images replaced by imagePlaceholder; other lines byte for byte.
QByteArray withoutImages(const QByteArray& transcript);

} // namespace SessionShare
