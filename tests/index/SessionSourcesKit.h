#pragma once

#include "index/SessionSources.h"
#include "support/TestEnvironment.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the session sources' tests share: reading a listing's ids and items, a document's turns,
// and a Codex home.
namespace SessionSourcesKit {

// The listing's session ids, sorted; none for an absent listing.
QStringList ids(const std::optional<std::vector<SessionSourceItem>>& items);
// The listed item of that id, or null.
const SessionSourceItem* item(const std::optional<std::vector<SessionSourceItem>>& items,
                              const QString& id);
// Each turn as "role:text".
QStringList roles(const SessionDocument& d);

// A Codex home with a state database, one live rollout, one archived and compressed.
struct CodexHome {
    QString home = TestEnvironment::home();
    QString codex = home + "/.codex";
    QString live = codex + "/sessions/2025/06/01/rollout-2025-06-01-t1.jsonl";
    QString gone = codex + "/sessions/2025/06/01/rollout-2025-06-01-t2.jsonl";

    CodexHome();
};

} // namespace SessionSourcesKit
