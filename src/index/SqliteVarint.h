#pragma once

#include <cstdint>

// SQLite's variable-length integer, as FTS5 writes its records (docsize, the totals record): up
// to eight bytes of seven bits, high bit first, then a ninth of eight.
namespace SqliteVarint {

// Reads one integer from `at` (not past `end`) into `value`; where the next one begins.
inline const unsigned char* read(const unsigned char* at, const unsigned char* end,
                                 std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 9 && at < end; ++i) {
        const unsigned char byte = *at++;
        if (i == 8) {
            value = (value << 8) | byte;
            break;
        }
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    return at;
}

} // namespace SqliteVarint
