/*
 * Registers the glyph item with QML; the function-local static lets repeated calls run it once.
 */
#include "search/SearchViews.h"

#include "search/SetupGlyph.h"

#include <QtQml>

namespace SearchViews {

void install() {
    static const bool done = [] {
        qmlRegisterType<SetupGlyph>("Corvane.Search", 1, 0, "SetupGlyph");
        return true;
    }();
    (void)done;
}

} // namespace SearchViews
