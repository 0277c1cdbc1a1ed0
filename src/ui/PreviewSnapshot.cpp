/*
 * Saves a preview's picture and turns the outcome into the process's exit status.
 */
#include "ui/PreviewSnapshot.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace PreviewSnapshot {

void finish(const QImage& picture, const QString& path) {
    int status = 0;
    if (picture.isNull()) {
        std::fprintf(stderr, "The preview drew nothing to picture.\n");
        status = 1;
    } else if (!picture.save(path, "PNG")) {
        std::fprintf(stderr, "Could not write %s\n", path.toUtf8().constData());
        status = 1;
    }
    // Posted to the event loop, because exit() has no effect while that loop is not yet running.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [status] { QCoreApplication::exit(status); });
}

} // namespace PreviewSnapshot
