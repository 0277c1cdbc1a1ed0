/*
 * Packs what FTS5 matched in a row into a blob of variable-length integers inside an SQL function,
 * and unpacks such blobs for callers outside SQLite. Both sides must agree on the layout, which
 * carries no phrase or column numbers: the order alone says what a value belongs to.
 */
#include "index/FullTextPlaces.h"

#include "index/FullTextApi.h"

#include <QByteArray>
#include <algorithm>
#include <sqlite3.h>

namespace {

// Writes seven bits a byte, lowest first, with the high bit set on all but the last: 300 becomes
// 0xAC 0x02.
void put(QByteArray& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.append(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(static_cast<char>(value));
}

// Reads one value that put wrote and moves `at` past it. False when the bytes end before a byte
// without the high bit, or when ten bytes have all carried it.
bool take(const unsigned char*& at, const unsigned char* end, std::uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64 && at < end; shift += 7) {
        const unsigned char byte = *at++;
        value |= std::uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// Calls each(column, offset) for the phrase's places in the row, in order; false, with the
// error the statement's, when they cannot be read.
template <typename F>
bool eachPlace(const Fts5ExtensionApi* api, Fts5Context* fts, int phrase, sqlite3_context* context,
               F each) {
    Fts5PhraseIter it;
    int column = 0, offset = 0;
    int rc = api->xPhraseFirst(fts, phrase, &it, &column, &offset);
    for (; rc == SQLITE_OK && column >= 0; api->xPhraseNext(fts, &it, &column, &offset))
        each(column, offset);
    if (rc != SQLITE_OK)
        sqlite3_result_error_code(context, rc);
    return rc == SQLITE_OK;
}

// The phrases in order: each one's count of places, then each place after the one before.
void places(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int,
            sqlite3_value**) {
    QByteArray out;
    const int phrases = api->xPhraseCount(fts);
    std::vector<std::int64_t> found;
    for (int i = 0; i < phrases; ++i) {
        found.clear();
        if (!eachPlace(api, fts, i, context, [&found](int column, int offset) {
                // Column in the high half, offset in the low, so numeric order is column order and
                // then offset order: column 1, offset 5 is 4294967301.
                found.push_back((std::int64_t(column) << 32) | offset);
            }))
            return;
        put(out, found.size());
        std::int64_t last = 0;
        for (const std::int64_t at : found) {
            // Places come in ascending order, so the steps are never negative, and neighbours in
            // one column take a byte or two instead of five or more.
            put(out, static_cast<std::uint64_t>(at - last));
            last = at;
        }
    }
    sqlite3_result_blob(context, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// The phrases in order: each one's count of places in each column.
void counts(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int,
            sqlite3_value**) {
    QByteArray out;
    const int phrases = api->xPhraseCount(fts);
    const int columns = api->xColumnCount(fts);
    std::vector<std::uint64_t> each(static_cast<std::size_t>(std::max(columns, 0)));
    for (int i = 0; i < phrases; ++i) {
        std::fill(each.begin(), each.end(), 0);
        if (!eachPlace(api, fts, i, context, [&each, columns](int column, int) {
                if (column < columns)
                    ++each[static_cast<std::size_t>(column)];
            }))
            return;
        // Zeros are written too, so that phrase p's count in column c is at index p * columns + c.
        for (const std::uint64_t count : each)
            put(out, count);
    }
    sqlite3_result_blob(context, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

} // namespace

namespace FullTextPlaces {

void install(SqlDatabase& db) {
    if (fts5_api* api = FullTextApi::of(db)) {
        api->xCreateFunction(api, "sessionplaces", nullptr, places, nullptr);
        api->xCreateFunction(api, "sessioncounts", nullptr, counts, nullptr);
    }
}

bool unpackCounts(QByteArrayView packed, std::vector<std::uint64_t>& counts) {
    const auto* at = reinterpret_cast<const unsigned char*>(packed.data());
    const auto* end = at + packed.size();
    counts.clear();
    while (at < end) {
        std::uint64_t count = 0;
        if (!take(at, end, count))
            return false;
        counts.push_back(count);
    }
    return true;
}

bool unpack(QByteArrayView packed, std::vector<std::vector<std::int64_t>>& lists) {
    const auto* at = reinterpret_cast<const unsigned char*>(packed.data());
    const auto* end = at + packed.size();
    std::size_t phrases = 0;
    while (at < end) {
        std::uint64_t count = 0;
        // Each place takes at least one byte, so a count above the bytes left is damage, caught
        // before the loop trusts it.
        if (!take(at, end, count) || count > static_cast<std::uint64_t>(end - at))
            return false;
        if (phrases == lists.size())
            lists.emplace_back();
        std::vector<std::int64_t>& list = lists[phrases++];
        list.clear();
        std::int64_t place = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint64_t step = 0;
            if (!take(at, end, step))
                return false;
            place += static_cast<std::int64_t>(step);
            list.push_back(place);
        }
    }
    // Drops the lists left from an earlier row with more phrases. After a false return the lists
    // are a mix of old and new and must not be used.
    lists.resize(phrases);
    return true;
}

} // namespace FullTextPlaces
