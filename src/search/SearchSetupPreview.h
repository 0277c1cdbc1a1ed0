#pragma once

#include "search/SearchSetupModel.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command-line mode that shows the search setup window in a chosen state with fake services,
// and can write a picture of it: --search-setup-preview [--state first|problem|editing|stopped]
// [--key <text>] [--snapshot <png> [--delay <s>]]. Nothing else of the app starts.
namespace SearchSetupPreview {

inline const QString argument = QStringLiteral("--search-setup-preview");
// Passes the form check and is refused by the fake check (it ends with "x").
inline const QString placeholderKey = QStringLiteral("vsk_previewx");

// The argument after the first occurrence of the option; none when it is missing or last.
// Shared by the app's preview modes.
std::optional<QString> value(const QStringList& arguments, const QString& option);

// The fake key states and checks of a state.
SearchSetupModel::Services services(const QString& state);
bool enabling(const QString& state);

// The mode; its status is 0 when the window closes or a picture was written, 1 when there was
// nothing to picture or the picture could not be written (said on standard error).
int run(int argc, char** argv);

} // namespace SearchSetupPreview
