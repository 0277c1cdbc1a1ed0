/*
 * Checks the packed chat file from both ends: eight magic bytes, then a raw deflate stream holding
 * one line of header JSON and the transcript. The helpers inflate and deflate with zlib directly,
 * so the format is checked without relying on pack and unpack to agree with each other. Other
 * tests measure the size limit to the byte, the second packing without images, the refusals of
 * unpack, and the sentences shown for failures. Sizes come either from the packed bytes or from
 * the failure that pack throws when they are too many.
 */
#include "share/SessionShare.h"

#include <QDir>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

using Failure = SessionShareFailure;

// Sets just the fields that the shortest header has; a test adds the optional ones it needs. The
// half second in the time shows that fractions survive: 1,700,000,000,500 ms is written as
// 1700000000.5.
SharedChat header() {
    SharedChat chat;
    chat.harness = "claude-code";
    chat.sessionID = "5f0c9c1e-2b1a-4c1e-9d6b-0a1b2c3d4e5f";
    chat.title = "Fix the login page";
    chat.home = "/home/ana";
    chat.turns = 12;
    chat.sent = QDateTime::fromMSecsSinceEpoch(1'700'000'000'500, Qt::UTC);
    return chat;
}

// Bytes that deflate cannot shrink, without line feeds.
QByteArray noise(qsizetype size, unsigned seed = 7) {
    // A fixed seed and one draw per byte make the result repeatable, and a longer call begins with
    // the bytes of a shorter one. The limit test needs this: noise(n + 1) is noise(n) and one more
    // byte.
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
        // A line feed would split the noise into several transcript lines; without one it stays a
        // single line beside the image lines.
        if (byte == '\n')
            byte = 'x';
    }
    return bytes;
}

QByteArray rawInflate(const QByteArray& stream) {
    // Window bits of -15 select a raw stream, with no zlib header or checksum around it.
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    // The whole result has to fit these 64 MiB, since inflate is called once with Z_FINISH and
    // must reach the end of the stream.
    QByteArray out(64 << 20, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.truncate(static_cast<qsizetype>(z.total_out));
    inflateEnd(&z);
    return out;
}

QByteArray rawDeflate(const QByteArray& body) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the stream can take, so a single deflate call with
    // Z_FINISH is enough.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(body.size()))),
                   Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

// The packed size, also of a file too large to send.
qint64 packedSize(const SharedChat& chat, const QByteArray& transcript) {
    // Above the limit pack throws, and the failure carries the size the file would have had.
    // Either way the caller gets one number to compare.
    try {
        return SessionShare::pack(chat, transcript).size();
    } catch (const SessionShareFailure& failure) {
        return failure.size();
    }
}

// Gives the size that packToFit reports when it refuses. If it does not throw, the test is marked
// as failed and 0 is returned, which equals no real size.
qint64 tooLargeToFit(const QByteArray& transcript) {
    try {
        SessionShare::packToFit(header(), transcript);
    } catch (const SessionShareFailure& failure) {
        EXPECT_EQ(failure.kind(), SessionShareFailure::Kind::tooLarge);
        return failure.size();
    }
    ADD_FAILURE() << "the chat fitted";
    return 0;
}

// A small stream of the head followed by `zeros` zero bytes: it inflates a thousandfold.
QByteArray zeroBomb(const QByteArray& head, qint64 zeros) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // One block of zeros is fed again and again, so memory use stays small however many zeros are
    // asked for.
    const QByteArray chunk(1 << 20, '\0');
    QByteArray out;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // Compresses one piece of input and appends what comes out. A full buffer means deflate may
    // hold more output, so it is called again until it leaves room; stopping earlier would lose
    // bytes.
    const auto feed = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(buffer.constData(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    // The strict comparison keeps 1 to 1,048,576 of the wanted zeros for the last call, which has
    // to end the stream with Z_FINISH. For 2,097,152 zeros, one block goes through the loop and
    // one through the last call.
    for (; zeros > chunk.size(); zeros -= chunk.size())
        feed(chunk, Z_NO_FLUSH);
    feed(chunk.left(zeros), Z_FINISH);
    deflateEnd(&z);
    return out;
}

// The literal is split because the hex escape would otherwise swallow the two letters C after it,
// which are hex digits too. The length of 8 counts the 0xff byte and the seven characters behind
// it.
const QByteArray magic("\xff"
                       "CCHAT1\n",
                       8);

TEST(SessionSharePack, TheFileIsTheMagicAndARawDeflateOfTheSortedHeaderAndTheTranscript) {
    SharedChat chat = header();
    chat.cwd = "/home/ana/src/app";
    chat.branch = "main";
    chat.remote = "github.com/acme/app";
    // Empty but present: it must be written as "" and come back as such, unlike an absent subpath,
    // which gets no key.
    chat.subpath = "";
    chat.summary = "Made the login form post again.";
    chat.sender = "Ana Lópes";
    chat.imagesLeftOut = true;
    const QByteArray transcript = "{\"type\":\"user\"}\n{\"type\":\"assistant\"}\n";
    const QByteArray file = SessionShare::pack(chat, transcript);
    ASSERT_TRUE(file.startsWith(magic));
    // Compared as bytes, so the alphabetical order of the keys, the compact form and the line feed
    // between header and transcript are all fixed here.
    EXPECT_EQ(rawInflate(file.mid(8)),
              u8"{\"branch\":\"main\",\"cwd\":\"/home/ana/src/app\",\"harness\":\"claude-code\","
              u8"\"home\":\"/home/ana\",\"imagesLeftOut\":true,\"remote\":\"github.com/acme/app\","
              u8"\"sender\":\"Ana Lópes\",\"sent\":1700000000.5,\"sessionID\":"
              u8"\"5f0c9c1e-2b1a-4c1e-9d6b-0a1b2c3d4e5f\",\"subpath\":\"\",\"summary\":\"Made the "
              u8"login form post again.\",\"title\":\"Fix the login page\",\"turns\":12,"
              u8"\"version\":1}\n" +
                  transcript);
    EXPECT_EQ(SessionShare::unpack(file), std::pair(chat, transcript));

    // Absent fields are left out, never written as null; an empty transcript ends the body.
    const QByteArray bare = rawInflate(SessionShare::pack(header(), {}).mid(8));
    EXPECT_EQ(bare, "{\"harness\":\"claude-code\",\"home\":\"/home/ana\",\"sent\":1700000000.5,"
                    "\"sessionID\":\"5f0c9c1e-2b1a-4c1e-9d6b-0a1b2c3d4e5f\",\"title\":\"Fix the "
                    "login page\",\"turns\":12,\"version\":1}\n");
    // The header's line feed is the last byte of such a body, and unpack has to accept that
    // nothing follows.
    EXPECT_EQ(SessionShare::unpack(SessionShare::pack(header(), {})).second, QByteArray());
}

TEST(SessionSharePack, FilesUpToTheLimitAreAcceptedAndOneByteMoreIsTooLarge) {
    // Incompressible transcripts grow the file byte for byte, so the length is found in steps.
    const auto sized = [](qint64 target) {
        // The first guess leaves 300 bytes for the magic, the header and deflate's own overhead.
        // Each step then corrects the length by the distance from the target: a file of 4,999,950
        // bytes makes the transcript 50 bytes longer.
        qsizetype length = target - 300;
        for (int step = 0; step < 20; ++step) {
            try {
                const qint64 got = SessionShare::pack(header(), noise(length)).size();
                if (got == target)
                    return length;
                length += target - got;
            } catch (const Failure& failure) {
                // The same correction from above: the target is the limit itself, so a file past
                // it arrives as a failure with its size.
                length -= failure.size() - target;
            }
        }
        ADD_FAILURE() << "no transcript packs to " << target;
        return length;
    };
    const qsizetype exact = sized(SessionShare::sizeLimit);
    // The limit is spelled out as a number so that a change of the constant is noticed.
    EXPECT_EQ(SessionShare::pack(header(), noise(exact)).size(), 5'000'000);
    try {
        // One more random byte adds one byte to the file, which makes the reported size
        // predictable.
        SessionShare::pack(header(), noise(exact + 1));
        ADD_FAILURE() << "a file of 5,000,001 bytes was packed";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure, Failure::tooLarge(5'000'001));
        EXPECT_EQ(failure.message(), "This chat is too large to send, even without its images: "
                                     "5.0 MB packed, and Slack carries 5.");
    }
}

TEST(SessionSharePack, PackingToFitLeavesImagesOutOnlyWhenThatHelps) {
    // 4,000,000 random bytes become 5,333,336 base64 characters, which deflate brings back to
    // about 4 MB. With 2 MB of noise beside it the chat is too large, and without the image it
    // fits.
    const QByteArray image =
        R"({"type":"user","message":{"content":[{"type":"image","source":{"type":"base64","data":")" +
        noise(4'000'000, 3).toBase64() + "\"}}]}}";
    const QByteArray words = "{\"type\":\"assistant\",\"text\":\"done\"}";

    const auto small = SessionShare::packToFit(header(), words);
    // A chat that fits at once keeps its header as it was, with no note about images.
    EXPECT_EQ(small.first, header());
    EXPECT_FALSE(rawInflate(small.second.mid(8)).contains("imagesLeftOut"));

    const auto fitted = SessionShare::packToFit(header(), noise(2'000'000) + "\n" + image + "\n");
    EXPECT_EQ(fitted.first.imagesLeftOut, true);
    const auto [chat, transcript] = SessionShare::unpack(fitted.second);
    EXPECT_EQ(chat.imagesLeftOut, true);
    EXPECT_TRUE(transcript.contains(SessionShare::imagePlaceholder.toUtf8()));

    const QByteArray big = noise(5'200'000);
    // Without images the first packing's size is reported.
    const qint64 first = packedSize(header(), big);
    EXPECT_GT(first, SessionShare::sizeLimit);
    // There is no image to take out of this transcript, so its size must be that of the plain
    // header and the full bytes.
    EXPECT_EQ(tooLargeToFit(big), first);
    // Images left out but not enough: the second, smaller packing's size.
    SharedChat lighter = header();
    lighter.imagesLeftOut = true;
    // Rebuilds what the second attempt packs, including the imagesLeftOut field in the header:
    // that field takes space too, and the sizes are compared exactly.
    const qint64 second =
        packedSize(lighter, big + "\n" + SessionShare::withoutImages(image) + "\n");
    EXPECT_GT(second, SessionShare::sizeLimit);
    EXPECT_EQ(tooLargeToFit(big + "\n" + image + "\n"), second);
}

TEST(SessionSharePack, UnpackRefusesWhatThisVersionCannotRead) {
    const QByteArray goodHeader =
        R"({"harness":"codex","home":"/h","sent":1,"sessionID":"abcdefgh1","title":"t","turns":1,"version":1})";
    // Wraps any body in a correct magic and stream, so that a refusal comes from the body and not
    // from its wrapping.
    const auto file = [](const QByteArray& body) {
        return magic + rawDeflate(body);
    };
    // The rows go from the outside in: magic, stream, header line, fields, version, sizes. A
    // header without its line feed is unreadable, and so is a turn count that is missing or a
    // string. Version 0 is reported like version 2, since anything other than 1 is answered with
    // the newer failure.
    const std::pair<QByteArray, Failure> refused[] = {
        {"", Failure::unreadable()},
        {"\xff"
         "CCHA",
         Failure::unreadable()},
        {"CCHAT1\n" + rawDeflate(goodHeader + "\n"), Failure::unreadable()},
        {magic + "this is not a deflate stream", Failure::unreadable()},
        {magic + rawDeflate(goodHeader + "\nabc").left(12), Failure::unreadable()},
        {file(goodHeader), Failure::unreadable()},
        {file(R"({"harness":"codex","home":"/h","sent":1,"sessionID":"s","title":"t","version":1})"
              "\n"),
         Failure::unreadable()},
        {file(
             R"({"harness":"codex","home":"/h","sent":1,"sessionID":"s","title":"t","turns":"1","version":1})"
             "\n"),
         Failure::unreadable()},
        {file(QByteArray(goodHeader).replace("\"version\":1", "\"version\":2") + "\n"),
         Failure::newer()},
        {file(QByteArray(goodHeader).replace("\"version\":1", "\"version\":0") + "\n"),
         Failure::newer()},
        {magic + zeroBomb(goodHeader + "\n", SessionShare::inflateLimit + 1),
         Failure::unreadable()},
        // A header's texts become folder names and transcript lines: a title or a header
        // past its limit is no header of ours.
        {file(QByteArray(goodHeader)
                  .replace("\"title\":\"t\"", "\"title\":\"" + QByteArray(4097, 't') + "\"") +
              "\n"),
         Failure::unreadable()},
        {file(QByteArray(goodHeader)
                  .replace("\"turns\":1",
                           "\"turns\":1,\"later\":\"" + QByteArray(70'000, 'x') + "\"") +
              "\n"),
         Failure::unreadable()},
    };
    for (const auto& [bytes, failure] : refused) {
        try {
            SessionShare::unpack(bytes);
            ADD_FAILURE() << "unpacked " << bytes.left(40).toHex().toStdString();
        } catch (const Failure& thrown) {
            EXPECT_EQ(thrown, failure) << bytes.left(40).toHex().toStdString();
        }
    }
    // A small unknown field is ignored, so a header of version 1 may gain fields. The transcript
    // "rest" has no line feed at its end, and none is added.
    const auto extra = SessionShare::unpack(file(
        QByteArray(goodHeader).replace("\"turns\":1", "\"turns\":1,\"later\":[1]") + "\nrest"));
    EXPECT_EQ(extra.first.turns, 1);
    EXPECT_EQ(extra.second, "rest");
}

TEST(SessionSharePack, WithoutImagesRewritesOnlyLinesWithAnEmbeddedImage) {
    const QByteArray placeholder = SessionShare::imagePlaceholder.toUtf8();
    // A rewritten line comes back with sorted keys, an untouched one keeps its order, so the
    // leading "z" shows that nothing was written anew. The placeholder takes the block's own kind:
    // input_image becomes input_text, image becomes text. An image under "file" keeps its object
    // and mime, and just its base64 is emptied.
    const std::pair<QByteArray, QByteArray> cases[] = {
        // A marker without an image: parsed, left byte for byte.
        {R"({"z":1,"encoding":"base64","b":[{"type":"input_image","image_url":"https://x/a.png"}]})",
         R"({"z":1,"encoding":"base64","b":[{"type":"input_image","image_url":"https://x/a.png"}]})"},
        {R"({"z":{"type":"image","source":{"type":"url","url":"https://x/a.png"}},"k":"base64"})",
         R"({"z":{"type":"image","source":{"type":"url","url":"https://x/a.png"}},"k":"base64"})"},
        {R"({"type":"user","content":[{"type":"input_image","image_url":"data:image/png;base64,AAAA"}],"a":1})",
         R"({"a":1,"content":[{"text":")" + placeholder +
             R"(","type":"input_text"}],"type":"user"})"},
        {R"({"m":[{"type":"image","source":{"type":"base64","media_type":"image/png","data":"AAAA"}}]})",
         R"({"m":[{"text":")" + placeholder + R"(","type":"text"}]})"},
        {R"({"type":"image","file":{"base64":"AAAA","mime":"image/png"},"w":2})",
         R"({"file":{"base64":"","mime":"image/png"},"type":"image","w":2})"},
        {"not json \"base64\" at all", "not json \"base64\" at all"},
        {"\n\n\n", "\n\n\n"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(SessionShare::withoutImages(line), expected) << line.toStdString();
    // Lines are handled one by one, so the plain line between two rewritten ones and the last line
    // feed must survive.
    const QByteArray two = cases[2].first + "\nplain\n" + cases[3].first + "\n";
    EXPECT_EQ(SessionShare::withoutImages(two),
              cases[2].second + "\nplain\n" + cases[3].second + "\n");
}

TEST(SessionSharePack, FailuresReadAsOneSentence) {
    const QString home = QDir::homePath();
    // Sizes are rounded to a tenth of a megabyte: 6,340,000 bytes read as 6.3 MB. For a folder,
    // the home becomes "~" and the last two parts, the day and the chat's name, are cut, which
    // leaves the parent folder the user can act on.
    const std::pair<Failure, QString> cases[] = {
        {Failure::unsupported("opencode"), "OpenCode chats can't be sent yet."},
        {Failure::unsupported("pi"), "Pi chats can't be sent yet."},
        {Failure::tooLarge(6'340'000), "This chat is too large to send, even without its images: "
                                       "6.3 MB packed, and Slack carries 5."},
        {Failure::noFolder(home + "/Documents/Claude/2025-03-04/fix-the-login"),
         "Corvane can\u2019t write to ~/Documents/Claude. Check that folder's permissions."},
        {Failure::missing(), "This chat's transcript is no longer on this computer."},
        {Failure::unreadable(), "That file isn't a chat sent from Corvane."},
        {Failure::newer(),
         "This chat was sent from a newer Corvane. Update Corvane to continue it."},
    };
    for (const auto& [failure, sentence] : cases)
        EXPECT_EQ(failure.message(), sentence);
}

} // namespace
