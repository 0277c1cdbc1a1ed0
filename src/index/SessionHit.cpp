/*
 * Marks the words of a text by gathering letters and digits into a word, comparing it in lower
 * case and writing it back in its own case; everything between words passes through unchanged.
 */
#include "index/SessionHit.h"

#include "index/Graphemes.h"

QString SessionHit::mark(const QString& text, const QStringList& words) {
    if (words.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() + 8);
    QString word;
    auto flush = [&] {
        if (word.isEmpty())
            return;
        const QString lower = word.toLower();
        bool hit = false;
        for (const QString& w : words) {
            if (lower.startsWith(w)) {
                hit = true;
                break;
            }
        }
        if (hit)
            out += markStart + word + markEnd;
        else
            out += word;
        word.clear();
    };
    for (QStringView character : Graphemes::split(text)) {
        if (Graphemes::isLetterOrNumber(character)) {
            word += character;
        } else {
            flush();
            out += character;
        }
    }
    // A text that ends in a word has no separator after it to flush it.
    flush();
    return out;
}
