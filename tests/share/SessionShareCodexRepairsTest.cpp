/*
 * Checks two rewrites of Codex transcripts: one drops the paging fields from the session_meta line
 * and can swap its ids, the other adds the older user_message and agent_message events after
 * completed items. Both take bytes and return bytes, and hand the input back unchanged when there
 * is nothing to do. Rewritten headers are compared as parsed JSON, while backfilled transcripts
 * are compared byte for byte, which also fixes their key order and line feeds.
 */
#include "share/SessionShare.h"

#include <gtest/gtest.h>

namespace {

// Comparing parsed values hides key order and escaping: "\/" and "/" parse alike, so the slash
// check below looks at the raw bytes.
Json parsed(const QByteArray& line) {
    return Json::parse(std::string_view(line.constData(), static_cast<size_t>(line.size())));
}

TEST(SessionShareCodexRepairs, PaginationFieldsLeaveTheHeaderAndANewIdReplacesTheOld) {
    const QByteArray plain =
        R"({"type":"session_meta","payload":{"id":"t1","cwd":"/w","source":"cli"}})";
    EXPECT_EQ(SessionShare::stripCodexPagination(plain), plain);
    // The name of a paging field occurs here, but the line is not JSON and must come back as it
    // is.
    EXPECT_EQ(SessionShare::stripCodexPagination("not json \"history_base\""),
              "not json \"history_base\"");

    const QByteArray paged =
        R"({"payload":{"id":"t1","history_mode":"paged","cwd":"/w/a","history_base":{"thread_id":"b"}},"type":"session_meta"})";
    EXPECT_EQ(parsed(SessionShare::stripCodexPagination(paged)),
              parsed(R"({"payload":{"id":"t1","cwd":"/w/a"},"type":"session_meta"})"));
    EXPECT_FALSE(SessionShare::stripCodexPagination(paged).contains("\\/")); // slashes plain

    // A new id forces a rewrite even though this header has no paging field to drop.
    EXPECT_EQ(parsed(SessionShare::stripCodexPagination(plain, QString("n2"))),
              parsed(R"({"type":"session_meta","payload":{"id":"n2","cwd":"/w","source":"cli"}})"));
    EXPECT_EQ(parsed(SessionShare::stripCodexPagination(
                  R"({"payload":{"id":"t1","session_id":"t1"}})", QString("n2"))),
              parsed(R"({"payload":{"id":"n2","session_id":"n2"}})"));
}

TEST(SessionShareCodexRepairs, CompletedMessageItemsGainTheOlderMessageEvent) {
    const QByteArray header = R"({"type":"session_meta","payload":{"id":"t1"}})";
    // Both spellings, "text" and "Text", count: the two entries join with a line feed to "a\nb",
    // and the image address goes to the images list.
    const QByteArray user =
        R"({"timestamp":"t1","type":"event_msg","payload":{"type":"item_completed","item":{"type":"UserMessage","content":[{"type":"text","text":"a"},{"type":"Text","text":"b"},{"type":"image","image_url":"data:image/png;base64,AA"}]}}})";
    const QByteArray imageOnly =
        R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"UserMessage","content":[{"type":"image","image_url":"https://x/i.png"}]}}})";
    // Has neither message text nor an image, so no event may follow it.
    const QByteArray silentAgent =
        R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"AgentMessage","content":[{"type":"reasoning","text":"hm"}]}}})";
    const QByteArray agent =
        R"({"timestamp":"t3","type":"event_msg","payload":{"type":"item_completed","item":{"type":"AgentMessage","content":[{"type":"text","text":"done/ok"}]}}})";
    const QByteArray transcript =
        header + "\n" + user + "\n" + imageOnly + "\n" + silentAgent + "\n\n" + agent + "\n";
    EXPECT_EQ(
        SessionShare::backfillLegacyCodexMessages(transcript),
        header + "\n" + user + "\n" +
            R"({"timestamp":"t1","type":"event_msg","payload":{"type":"user_message","message":"a\nb","images":["data:image/png;base64,AA"],"local_images":[],"text_elements":[]}})"
            "\n" +
            imageOnly + "\n" +
            R"({"type":"event_msg","payload":{"type":"user_message","message":"","images":["https://x/i.png"],"local_images":[],"text_elements":[]}})"
            "\n" +
            silentAgent + "\n\n" + agent + "\n" +
            R"({"timestamp":"t3","type":"event_msg","payload":{"type":"agent_message","message":"done/ok"}})"
            "\n");

    // Transcripts that already carry the older events, in either spacing, stay as they are.
    for (const QByteArray& older :
         {QByteArray(R"({"type":"event_msg","payload":{"type":"user_message","message":"x"}})"),
          QByteArray(R"({"type": "event_msg", "payload": {"type": "agent_message"}})")}) {
        // One older event at the very end is enough to leave the whole transcript alone, though
        // the items before it have no events of their own.
        const QByteArray mixed = transcript + older + "\n";
        EXPECT_EQ(SessionShare::backfillLegacyCodexMessages(mixed), mixed);
    }
    // Without a final line feed: none may be added when no event is.
    const QByteArray nothing = header + "\n" + silentAgent;
    EXPECT_EQ(SessionShare::backfillLegacyCodexMessages(nothing), nothing);
}

} // namespace
