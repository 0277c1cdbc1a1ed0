/*
 * Reads the two launch options; the path after the first "--cli" counts only when it is present,
 * non-empty and doesn't start with "-".
 */
#include "cli/LaunchOptions.h"

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
    LaunchOptions options;
    options.background = arguments.contains(backgroundArgument);
    const qsizetype index = arguments.indexOf(cliArgument);
    if (index >= 0 && index + 1 < arguments.size()) {
        const QString& path = arguments.at(index + 1);
        if (!path.isEmpty() && !path.startsWith(QLatin1Char('-')))
            options.cli = path;
    }
    return options;
}
