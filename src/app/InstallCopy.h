#pragma once

#include "platform/InstallLayout.h"

#include <QString>

// Installs a copy of the app into a layout: the executable and the resources it reads, then the
// desktop entry (its Exec line naming the installed executable) and the icon. Whatever was
// installed there before goes to the Trash, and only once the new copy is complete beside it.
namespace InstallCopy {

// Empty on success; otherwise why it failed. Until the older copy went to the Trash, a failure
// leaves it in place and working.
QString into(const QString& executable, const InstallLayout& layout);

} // namespace InstallCopy
