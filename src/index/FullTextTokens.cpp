/*
 * Runs FTS5's own tokenizer outside a table, passing tokens to a callback. The constructor finds
 * and creates it, and document() and prefixQuery() differ just in the flags they give tokenize().
 */
#include "index/FullTextTokens.h"

#include "index/FullTextApi.h"

#include <memory>
#include <sqlite3.h>

FullTextTokens::FullTextTokens(SqlDatabase& db, bool stems) {
    fts5_api* fts = FullTextApi::of(db);
    if (!fts)
        return;
    auto api = std::make_unique<fts5_tokenizer>();
    void* context = nullptr;
    // The tables' tokenize options, word for word.
    const char* exact[] = {"remove_diacritics", "2"};
    // porter takes the name of the tokenizer it wraps first, then that one's options, hence three
    // arguments against two.
    const char* stemmed[] = {"unicode61", "remove_diacritics", "2"};
    if (fts->xFindTokenizer(fts, stems ? "porter" : "unicode61", &context, api.get()) != SQLITE_OK)
        return;
    Fts5Tokenizer* tokenizer = nullptr;
    if (api->xCreate(context, stems ? stemmed : exact, stems ? 3 : 2, &tokenizer) != SQLITE_OK)
        return;
    // Both members are set together after the last step that can fail, so a failed constructor
    // leaves them null and isOpen() false.
    tokenizer_ = tokenizer;
    api_ = api.release();
}

FullTextTokens::~FullTextTokens() {
    // xDelete is reached through api_, so the tokenizer goes first.
    if (tokenizer_)
        api_->xDelete(tokenizer_);
    delete api_;
}

int FullTextTokens::document(std::string_view text, const Token& token) const {
    return tokenize(FTS5_TOKENIZE_DOCUMENT, text, token);
}

int FullTextTokens::prefixQuery(std::string_view text, const Token& token) const {
    return tokenize(FTS5_TOKENIZE_QUERY | FTS5_TOKENIZE_PREFIX, text, token);
}

int FullTextTokens::tokenize(int flags, std::string_view text, const Token& token) const {
    if (!tokenizer_)
        return SQLITE_ERROR;
    // Without captures the lambda converts to the C callback; the Token travels as the context
    // pointer.
    auto each = [](void* context, int tokenFlags, const char* bytes, int size, int start, int end) {
        // Neither tokenizer gives a second token at one place.
        if (!(tokenFlags & FTS5_TOKEN_COLOCATED))
            (*static_cast<const Token*>(context))(
                std::string_view(bytes, static_cast<std::size_t>(size)), start, end);
        return SQLITE_OK;
    };
    return api_->xTokenize(tokenizer_, const_cast<Token*>(&token), flags, text.data(),
                           static_cast<int>(text.size()), each);
}
