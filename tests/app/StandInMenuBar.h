#pragma once

#include "app/MenuBar.h"
#include "companion/Companion.h"
#include "platform/StatusItem.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QProcess>
#include <QQuickItem>
#include <functional>

// The app's menu bar as it runs, over the stand-in CLI: its strip status item (no bus to find a
// tray on), the policy of an unmanaged install, no session scan, the test's own home.
inline MenuBar::Services standInMenuBar() {
    MenuBar::Services s;
    s.makeCompanion = [](const LaunchOptions& options) {
        return std::make_unique<Companion>(options, standInServices());
    };
    s.makeItem = [] {
        return std::make_unique<StatusItem>(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
    };
    s.readPolicy = [] {
        return PolicySnapshot();
    };
    s.tint = std::optional<QColor>();
    return s;
}

// How a test starts the app over the stand-in CLI, whose state lies in the test's home, in the
// locale the tests read figures in.
inline LaunchOptions standInLaunch() {
    TestEnvironment::pinLocale("en_US");
    TestEnvironment::setEnv("PELM_STANDIN_HOME",
                            (TestEnvironment::home() + "/standin").toStdString());
    LaunchOptions options;
    options.cli = TestEnvironment::pelm();
    return options;
}

// The pointer moved there by xdotool, and clicked.
inline bool moveTo(QPoint at) {
    return QProcess::execute(QStringLiteral("xdotool"),
                             {"mousemove", QString::number(at.x()), QString::number(at.y())}) == 0;
}

inline bool click(QPoint at) {
    return QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()),
                                                         QString::number(at.y()), "click", "1"}) ==
           0;
}

inline QPoint centre(QQuickItem* item) {
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The first shown item (of some width) from `item` down, depth first, that passes the test.
inline QQuickItem* find(QQuickItem* item, const std::function<bool(QQuickItem*)>& test) {
    if (item->isVisible() && item->width() > 0 && test(item))
        return item;
    for (QQuickItem* child : item->childItems())
        if (child->isVisible())
            if (QQuickItem* found = find(child, test))
                return found;
    return nullptr;
}

// A text item showing exactly this text.
inline std::function<bool(QQuickItem*)> text(const QString& wanted) {
    return [wanted](QQuickItem* i) {
        return i->inherits("QQuickText") && i->property("text").toString() == wanted;
    };
}
