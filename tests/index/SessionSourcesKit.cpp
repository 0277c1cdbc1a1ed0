/*
 * Turns session source results into plain strings that tests can compare, and lays out on disk the
 * Codex home those results are read from. The constructor writes the rollout and the database, so
 * a CodexHome must exist before its home is listed.
 */
#include "SessionSourcesKit.h"

#include "IndexTestKit.h"

using namespace IndexTestKit;

namespace SessionSourcesKit {

QStringList ids(const std::optional<std::vector<SessionSourceItem>>& items) {
    QStringList out;
    // An absent listing becomes an empty one here, so a test that must tell the two apart checks
    // the optional first.
    for (const auto& item : items.value_or(std::vector<SessionSourceItem>{}))
        out << item.sessionID;
    out.sort();
    return out;
}

// The listing must be present. The pointer refers into the caller's vector and dangles once that
// listing is reassigned.
const SessionSourceItem* item(const std::optional<std::vector<SessionSourceItem>>& items,
                              const QString& id) {
    for (const auto& i : *items) {
        if (i.sessionID == id)
            return &i;
    }
    return nullptr;
}

QStringList roles(const SessionDocument& d) {
    QStringList out;
    for (const auto& t : d.turns)
        out << t.role + ":" + t.text;
    return out;
}

CodexHome::CodexHome() {
    // The developer message and the reasoning part are there to be dropped: t1 loads as two turns.
    write(live, R"({"type":"session_meta","payload":{"id":"t1"}}
{"type":"response_item","payload":{"type":"message","role":"user","content":[{"type":"input_text","text":"Fix the parser"}]}}
{"type":"response_item","payload":{"type":"message","role":"developer","content":[{"type":"input_text","text":"rules"}]}}
{"type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"reasoning","text":"hm"}]}}
{"type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":"Fixed"}]}}
)");
    // Nothing is written at `gone`, so t2's stamp is "201:-", its updated_at and no file.
    sql(codex + "/state_5.sqlite",
        "CREATE TABLE threads(id TEXT, rollout_path TEXT, cwd TEXT, title TEXT, name TEXT, "
        "first_user_message TEXT, created_at INTEGER, updated_at INTEGER, git_branch TEXT, "
        "source TEXT, thread_source TEXT);"
        "INSERT INTO threads VALUES('t1','" +
            live +
            "','/w','Fix the parser',NULL,'Fix the parser',100,200,'main','vscode','user');"
            "INSERT INTO threads VALUES('t2','" +
            gone +
            "','/w','T2','Named','first',100,201,NULL,'cli','');"
            "INSERT INTO threads "
            "VALUES('t3','/nowhere','/w','T3','','<env>',1,2,'','cli','user');"
            "INSERT INTO threads VALUES('t4','/nowhere','/w','x','','y',1,2,'','exec','user');"
            "INSERT INTO threads VALUES('t5','/nowhere','/w','x','','y',1,2,'','cli',NULL);");
}

} // namespace SessionSourcesKit
