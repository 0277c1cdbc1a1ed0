#pragma once

#include <functional>
#include <string_view>

class SqlDatabase;
struct Fts5Tokenizer;
struct fts5_tokenizer;

// The tokenizer of one of the index's full-text tables, FTS5's own, found on a connection: the
// tokens and positions it gives are the index's. Only the connection's thread uses it.
class FullTextTokens {
public:
    // unicode61 removing diacritics, under porter for the stem table.
    FullTextTokens(SqlDatabase& db, bool stems);
    ~FullTextTokens();
    FullTextTokens(const FullTextTokens&) = delete;
    FullTextTokens& operator=(const FullTextTokens&) = delete;

    bool isOpen() const { return tokenizer_ != nullptr; }

    // The exact table's rule for ASCII: its letters and digits make tokens, folded to lower
    // case, and every other ASCII character separates them; so ASCII text can be read without
    // the tokenizer.
    static constexpr bool isAsciiTokenByte(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    // Each token of the text in order with its byte range, as a document's (or as a query's
    // prefix phrase); an SQLite result code.
    using Token = std::function<void(std::string_view token, int start, int end)>;
    int document(std::string_view text, const Token& token) const;
    int prefixQuery(std::string_view text, const Token& token) const;

private:
    int tokenize(int flags, std::string_view text, const Token& token) const;

    fts5_tokenizer* api_ = nullptr;
    Fts5Tokenizer* tokenizer_ = nullptr;
};
