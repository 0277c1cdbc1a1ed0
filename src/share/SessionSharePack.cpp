/*
 * Packs a chat header and transcript into the bytes of one file and unpacks them again. pack()
 * writes the header as one line, appends the transcript, deflates both together and puts the magic
 * in front; unpack() undoes those steps in reverse and stops at the first that fails. packToFit()
 * tries pack() and falls back on a transcript stripped of images when the file is too large.
 */
#include "share/SessionSharePack.h"

#include "share/SessionShareImages.h"

#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace SessionShare {

namespace {

// The literal is split after \xff because a hex escape takes in every hex digit that follows, and
// the C's would count as digits. The explicit length is 1 + 6 + 1 = 8 bytes.
const QByteArray magic("\xff"
                       "CCHAT1\n",
                       8);

// A raw deflate stream (no zlib header, no check value).
QByteArray deflated(const QByteArray& body) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("The chat could not be compressed.");
    // deflateBound gives the worst case for this initialised stream, so the single Z_FINISH call
    // below has room to end the stream without a loop.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(body.size()))),
                   Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const auto written = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    // Checked after deflateEnd, so the stream's memory is released before the throw.
    if (status != Z_STREAM_END || written == 0)
        throw std::runtime_error("The chat could not be compressed.");
    out.truncate(written);
    return out;
}

// The inflated stream, or none when it is not a whole raw deflate stream or passes the limit.
std::optional<QByteArray> inflated(const char* data, qsizetype size) {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);
    QByteArray out;
    int status = Z_OK;
    std::vector<char> chunk(256 * 1024);
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const auto produced = static_cast<qsizetype>(chunk.size() - stream.avail_out);
        // Tested before the append, so `out` never grows past inflateLimit whatever the input
        // expands to.
        if (out.size() + produced > inflateLimit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(chunk.data(), produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0)
            status = Z_BUF_ERROR; // the stream ends before its last block
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace

const QSet<QString>& harnesses() {
    static const QSet<QString> shared{QStringLiteral("claude-code"), QStringLiteral("codex")};
    return shared;
}

QByteArray pack(const SharedChat& chat, const QByteArray& transcript) {
    QByteArray body = chat.encoded();
    body.reserve(body.size() + 1 + transcript.size());
    // JSON escapes line feeds inside strings and the header is written compactly, so this is the
    // first line feed in the body. unpack() relies on that to find where the transcript starts.
    body += '\n';
    body += transcript;
    QByteArray file = magic + deflated(body);
    // The limit applies to the compressed file with its magic; exactly 5,000,000 bytes still
    // passes.
    if (file.size() > sizeLimit)
        throw Failure::tooLarge(file.size());
    return file;
}

std::pair<SharedChat, QByteArray> packToFit(const SharedChat& chat, const QByteArray& transcript) {
    try {
        return {chat, pack(chat, transcript)};
    } catch (const Failure& failure) {
        if (failure.kind() != Failure::Kind::tooLarge)
            throw;
        const QByteArray shrunk = withoutImages(transcript);
        // Nothing was saved by removing images, so the first tooLarge goes on to the caller. If
        // the lighter file is still too large, the second pack() throws its own.
        if (shrunk.size() >= transcript.size())
            throw;
        SharedChat lighter = chat;
        lighter.imagesLeftOut = true;
        return {lighter, pack(lighter, shrunk)};
    }
}

std::pair<SharedChat, QByteArray> unpack(const QByteArray& file) {
    if (!file.startsWith(magic))
        throw Failure::unreadable();
    const auto body = inflated(file.constData() + magic.size(), file.size() - magic.size());
    if (!body)
        throw Failure::unreadable();
    const qsizetype feed = body->indexOf('\n');
    if (feed < 0)
        throw Failure::unreadable();
    const auto chat = SharedChat::decoded(body->left(feed));
    if (!chat)
        throw Failure::unreadable();
    // Reached only once the header has decoded, so a file of another version is reported as newer
    // only if it still has the required keys; otherwise it is unreadable.
    if (chat->version != 1)
        throw Failure::newer();
    return {*chat, body->mid(feed + 1)};
}

} // namespace SessionShare
