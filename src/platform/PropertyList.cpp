/*
 * Turns the bytes of a property list into a tree of PropertyList values and gives typed access to
 * it. parse() picks a reader by the leading bytes; the XML reader walks its input element by
 * element, the binary one follows object numbers through an offset table. A reader serves a single
 * document and reports bad input through fail(), which throws, so no partly built tree reaches the
 * caller. Arrays and dictionaries sit behind shared pointers to const, so copying a value does not
 * copy its children.
 */
#include "platform/PropertyList.h"

#include <QTimeZone>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <set>

namespace {

// Bounds the recursion of both readers, and so the stack a deeply nested document can use.
constexpr int maximumDepth = 64;
// Shared references can make a small binary document expand without end; this caps the work.
constexpr int maximumDecodedObjects = 100000;

[[noreturn]] void fail(const std::string& reason) {
    throw PropertyListError("Not a valid property list: " + reason + ".");
}

// The zero point of binary dates, which are stored as seconds from it: 86400 gives 2 January 2001,
// 00:00 UTC.
QDateTime referenceDate() {
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

// --- XML ---------------------------------------------------------------------------------------

class XmlReader {
public:
    explicit XmlReader(const QByteArray& bytes) : xml_(bytes) {}

    PropertyList document() {
        if (!xml_.readNextStartElement() || xml_.name() != u"plist")
            fail("the document has no plist element");
        if (!xml_.readNextStartElement())
            fail("the plist element holds no value");
        PropertyList value = element(1);
        if (xml_.readNextStartElement())
            fail("the plist element holds more than one value");
        // Reads on to the end, since an XML error after the value, such as text behind the closing
        // plist tag, shows only when the reader gets there.
        while (!xml_.atEnd())
            xml_.readNext();
        if (xml_.hasError())
            fail(xml_.errorString().toStdString());
        return value;
    }

private:
    // Called with the reader on a start element; returns with it on that element's end.
    PropertyList element(int depth) {
        if (depth > maximumDepth)
            fail("values are nested too deeply");
        // A copy, because name() is a view that is good only until the reader moves, and the name
        // is compared again after the element's text is read.
        const QString name = xml_.name().toString();
        if (name == u"true" || name == u"false") {
            if (!xml_.readElementText().isEmpty())
                fail("a Boolean element holds text");
            checkError();
            return PropertyList::boolean(name == u"true");
        }
        if (name == u"integer")
            return PropertyList::integer(integer(text()));
        if (name == u"real")
            return PropertyList::real(real(text()));
        // Kept untrimmed, as are the keys below: white space belongs to the value here, while
        // around a number or date it is dropped.
        if (name == u"string")
            return PropertyList::string(text(false));
        if (name == u"date")
            return PropertyList::date(date(text()));
        if (name == u"data") {
            QByteArray encoded;
            // Line breaks and indentation inside the element must go first, because the strict
            // decoding below refuses white space.
            for (QChar c : text())
                if (!c.isSpace())
                    encoded.append(c.toLatin1());
            auto decoded =
                QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail("a data element is not base64");
            return PropertyList::data(*decoded);
        }
        if (name == u"array") {
            PropertyList::Array items;
            // Depends on element() stopping at the child's end tag: the next call then finds a
            // sibling, or returns false at the array's own end. An empty array skips the loop.
            while (xml_.readNextStartElement())
                items.push_back(element(depth + 1));
            // The loop also ends with false on broken XML, so without this check a cut-off array
            // would pass as a shorter one.
            checkError();
            return PropertyList::array(std::move(items));
        }
        if (name == u"dict") {
            PropertyList::Dictionary members;
            while (xml_.readNextStartElement()) {
                if (xml_.name() != u"key")
                    fail("a dictionary member has no key");
                QString key = text(false);
                if (!xml_.readNextStartElement())
                    fail("the key \"" + key.toStdString() + "\" has no value");
                PropertyList value = element(depth + 1);
                if (!members.emplace(key, std::move(value)).second)
                    fail("the key \"" + key.toStdString() + "\" appears twice");
            }
            checkError();
            return PropertyList::dictionary(std::move(members));
        }
        fail("unknown element <" + name.toStdString() + ">");
    }

    QString text(bool trimmed = true) {
        const QString value = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        checkError();
        return trimmed ? value.trimmed() : value;
    }

    void checkError() {
        if (xml_.hasError())
            fail(xml_.errorString().toStdString());
    }

    static std::int64_t integer(const QString& text) {
        bool ok = false;
        // Base 10 is fixed, so "0x10" is refused. A value outside 64 bits also clears ok:
        // 9223372036854775808 is one too many.
        const qlonglong value = text.toLongLong(&ok, 10);
        if (!ok)
            fail("\"" + text.toStdString() + "\" is not an integer");
        return value;
    }

    static double real(const QString& text) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            fail("\"" + text.toStdString() + "\" is not a real number");
        return value;
    }

    static QDateTime date(const QString& text) {
        QDateTime value = QDateTime::fromString(text, Qt::ISODate);
        // Without the closing Z the text would parse as local time, and the same document would
        // give different instants on different machines.
        if (!value.isValid() || !text.endsWith(u'Z'))
            fail("\"" + text.toStdString() + "\" is not a date");
        return value.toUTC();
    }

    QXmlStreamReader xml_;
};

// --- binary ------------------------------------------------------------------------------------

class BinaryReader {
public:
    // Keeps a reference, so the bytes must outlive the reader; parse() uses it up within one
    // statement.
    explicit BinaryReader(const QByteArray& bytes) : bytes_(bytes) {}

    PropertyList document() {
        constexpr qsizetype headerSize = 8;
        constexpr qsizetype trailerSize = 32;
        if (bytes_.size() < headerSize + trailerSize)
            fail("the binary document is truncated");
        // The trailer locates everything else, so it is read first. In a 100-byte document it
        // starts at 68, which puts the offset size at 74.
        const qsizetype trailer = bytes_.size() - trailerSize;
        offsetSize_ = byte(trailer + 6);
        referenceSize_ = byte(trailer + 7);
        objectCount_ = number(trailer + 8, 8);
        const std::uint64_t top = number(trailer + 16, 8);
        offsetTable_ = number(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8)
            fail("the binary trailer is damaged");
        // Dividing the room before the trailer avoids a product that could overflow: with the
        // trailer at 68, the table at 60 and 1-byte offsets, at most 8 objects fit. The earlier
        // tests keep the subtraction from going below zero and the divisor from being zero.
        if (objectCount_ == 0 || top >= objectCount_ || offsetTable_ < headerSize ||
            offsetTable_ > static_cast<std::uint64_t>(trailer) ||
            objectCount_ > (static_cast<std::uint64_t>(trailer) - offsetTable_) / offsetSize_)
            fail("the binary trailer is damaged");
        return object(top, 0);
    }

private:
    std::uint8_t byte(std::uint64_t offset) const {
        if (offset >= static_cast<std::uint64_t>(bytes_.size()))
            fail("the binary document is truncated");
        return static_cast<std::uint8_t>(bytes_[static_cast<qsizetype>(offset)]);
    }

    // A big-endian unsigned number of 1 to 8 bytes.
    std::uint64_t number(std::uint64_t offset, unsigned size) const {
        std::uint64_t value = 0;
        // Each step moves the earlier bytes up by 8 bits: 01 2C gives 1, then 256 + 44 = 300.
        for (unsigned i = 0; i < size; ++i)
            value = (value << 8) | byte(offset + i);
        return value;
    }

    // Compares the length with what is left after the offset; adding the two could wrap around for
    // a huge length and let it pass.
    void need(std::uint64_t offset, std::uint64_t length) const {
        if (offset > static_cast<std::uint64_t>(bytes_.size()) ||
            length > static_cast<std::uint64_t>(bytes_.size()) - offset)
            fail("the binary document is truncated");
    }

    // Every index that reaches object() is below objectCount_, by this check or the one on top in
    // document(), so decode() stays inside the offset table.
    std::uint64_t reference(std::uint64_t offset) const {
        const std::uint64_t index = number(offset, referenceSize_);
        if (index >= objectCount_)
            fail("an object reference points outside the document");
        return index;
    }

    // The length of a data, string, array or dictionary: in the marker, or in an integer after it.
    std::uint64_t length(std::uint8_t info, std::uint64_t& position) const {
        // Values 0 to 14 are the length itself. For 0F with 11 01 2C after it, the marker 11
        // announces 2 bytes, the length is 300, and position moves on by 3 to the first byte of
        // the content.
        if (info != 0x0F)
            return info;
        const std::uint8_t marker = byte(position);
        if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3)
            fail("a length is not an integer");
        const unsigned size = 1u << (marker & 0x0F);
        const std::uint64_t value = number(position + 1, size);
        position += 1 + size;
        return value;
    }

    // Applies the limits before decode() reads the object. A shared object is decoded anew at
    // every reference, so an array naming one string twice adds 3 to decoded_: itself and the
    // string two times.
    PropertyList object(std::uint64_t index, int depth) {
        if (depth > maximumDepth)
            fail("values are nested too deeply");
        if (!visiting_.insert(index).second)
            fail("an object refers to itself");
        if (++decoded_ > maximumDecodedObjects)
            fail("the document expands to too many values");
        PropertyList value = decode(index, depth);
        // The index leaves the set once its subtree is done, so siblings may share an object; only
        // a reference back to one still open, such as array 0 listing object 0, is refused.
        visiting_.erase(index);
        return value;
    }

    PropertyList decode(std::uint64_t index, int depth) {
        std::uint64_t position = number(offsetTable_ + index * offsetSize_, offsetSize_);
        const std::uint8_t marker = byte(position++);
        const std::uint8_t kind = marker >> 4;
        const std::uint8_t info = marker & 0x0F;
        switch (kind) {
        case 0x0:
            if (info == 0x08 || info == 0x09)
                return PropertyList::boolean(info == 0x09);
            fail("a null or fill object has no value");
        case 0x1: {
            if (info > 4)
                fail("an integer is too wide");
            const unsigned size = 1u << info;
            if (size == 16) {
                // The number is big-endian, so its upper half comes first and must be zero; the
                // lower 8 bytes are then read like the 8-byte form.
                if (number(position, 8) != 0)
                    fail("an integer does not fit 64 bits");
                position += 8;
            }
            const std::uint64_t raw = number(position, size == 16 ? 8 : size);
            // Only the 8-byte form is signed; narrower ones are unsigned.
            return PropertyList::integer(static_cast<std::int64_t>(raw));
        }
        case 0x2: {
            if (info == 2) {
                const std::uint32_t raw = static_cast<std::uint32_t>(number(position, 4));
                float value;
                std::memcpy(&value, &raw, sizeof value);
                return PropertyList::real(value);
            }
            if (info == 3)
                return PropertyList::real(realAt(position));
            fail("a real is neither 4 nor 8 bytes");
        }
        case 0x3: {
            if (info != 3)
                fail("a date is not 8 bytes");
            const double seconds = realAt(position);
            // Infinity and NaN have no millisecond count, and llround() gives no defined result
            // for them.
            if (!std::isfinite(seconds))
                fail("a date is not finite");
            return PropertyList::date(
                referenceDate().addMSecs(static_cast<qint64>(std::llround(seconds * 1000))));
        }
        case 0x4: {
            const std::uint64_t size = length(info, position);
            need(position, size);
            return PropertyList::data(
                bytes_.mid(static_cast<qsizetype>(position), static_cast<qsizetype>(size)));
        }
        case 0x5: {
            const std::uint64_t size = length(info, position);
            need(position, size);
            const QByteArray ascii =
                bytes_.mid(static_cast<qsizetype>(position), static_cast<qsizetype>(size));
            // char may be signed, so without the cast bytes from 128 up could be negative and pass
            // the test.
            for (char c : ascii)
                if (static_cast<unsigned char>(c) > 0x7F)
                    fail("an ASCII string holds a byte above 127");
            return PropertyList::string(QString::fromLatin1(ascii));
        }
        case 0x6: {
            const std::uint64_t count = length(info, position);
            // Bounds the count before it is multiplied, so count * 2 cannot wrap around to a small
            // number that need() would accept. The same test guards arrays and dictionaries below.
            if (count > static_cast<std::uint64_t>(bytes_.size()))
                fail("the binary document is truncated");
            need(position, count * 2);
            QString text;
            text.reserve(static_cast<qsizetype>(count));
            for (std::uint64_t i = 0; i < count; ++i)
                text.append(QChar(static_cast<char16_t>(number(position + 2 * i, 2))));
            return PropertyList::string(text);
        }
        case 0xA: {
            const std::uint64_t count = length(info, position);
            if (count > static_cast<std::uint64_t>(bytes_.size()))
                fail("the binary document is truncated");
            need(position, count * referenceSize_);
            PropertyList::Array items;
            for (std::uint64_t i = 0; i < count; ++i)
                items.push_back(object(reference(position + i * referenceSize_), depth + 1));
            return PropertyList::array(std::move(items));
        }
        case 0xD: {
            const std::uint64_t count = length(info, position);
            if (count > static_cast<std::uint64_t>(bytes_.size()))
                fail("the binary document is truncated");
            // All key references come first, then all value references. With 3 members and 1-byte
            // references, the first key's is at position and its value's at position + 3.
            need(position, count * 2 * referenceSize_);
            PropertyList::Dictionary members;
            for (std::uint64_t i = 0; i < count; ++i) {
                PropertyList key = object(reference(position + i * referenceSize_), depth + 1);
                if (!key.isString())
                    fail("a dictionary key is not a string");
                PropertyList value =
                    object(reference(position + (count + i) * referenceSize_), depth + 1);
                if (!members.emplace(key.toString(), std::move(value)).second)
                    fail("the key \"" + key.toString().toStdString() + "\" appears twice");
            }
            return PropertyList::dictionary(std::move(members));
        }
        default:
            fail("unsupported object type " + std::to_string(kind));
        }
    }

    double realAt(std::uint64_t position) const {
        const std::uint64_t raw = number(position, 8);
        double value;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }

    const QByteArray& bytes_;
    unsigned offsetSize_ = 0;
    unsigned referenceSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t offsetTable_ = 0;
    std::set<std::uint64_t> visiting_;
    int decoded_ = 0;
};

[[noreturn]] void wrongType(const char* wanted) {
    throw PropertyListError(std::string("The property-list value is not ") + wanted + ".");
}

} // namespace

// The factories name the alternative by its Type, so type() does not hang on which variant
// conversion the compiler would choose.
PropertyList PropertyList::boolean(bool value) {
    return PropertyList(Value(std::in_place_index<std::size_t(Type::Boolean)>, value));
}

PropertyList PropertyList::integer(std::int64_t value) {
    return PropertyList(Value(std::in_place_index<std::size_t(Type::Integer)>, value));
}

PropertyList PropertyList::real(double value) {
    return PropertyList(Value(std::in_place_index<std::size_t(Type::Real)>, value));
}

PropertyList PropertyList::string(QString value) {
    return PropertyList(Value(std::in_place_index<std::size_t(Type::String)>, std::move(value)));
}

PropertyList PropertyList::date(QDateTime value) {
    return PropertyList(Value(std::in_place_index<std::size_t(Type::Date)>, std::move(value)));
}

PropertyList PropertyList::data(QByteArray value) {
    return PropertyList(Value(std::in_place_index<std::size_t(Type::Data)>, std::move(value)));
}

// The items become const behind a shared pointer: copies of the value point to the same array, and
// none can change it for the others.
PropertyList PropertyList::array(Array items) {
    return PropertyList(Value(std::in_place_index<std::size_t(Type::Array)>,
                              std::make_shared<const Array>(std::move(items))));
}

PropertyList PropertyList::dictionary(Dictionary members) {
    return PropertyList(Value(std::in_place_index<std::size_t(Type::Dictionary)>,
                              std::make_shared<const Dictionary>(std::move(members))));
}

// The supported version is tested before the bare prefix, which then stands for other versions.
// Everything else, empty input included, goes to the XML reader, which throws when it finds no
// plist element.
PropertyList PropertyList::parse(const QByteArray& bytes) {
    if (bytes.startsWith("bplist00"))
        return BinaryReader(bytes).document();
    if (bytes.startsWith("bplist"))
        fail("unsupported binary version");
    return XmlReader(bytes).document();
}

bool PropertyList::toBoolean() const {
    if (type() != Type::Boolean)
        wrongType("a Boolean");
    return std::get<bool>(value_);
}

std::int64_t PropertyList::toInteger() const {
    if (type() != Type::Integer)
        wrongType("an integer");
    return std::get<std::int64_t>(value_);
}

double PropertyList::toReal() const {
    if (type() != Type::Real)
        wrongType("a real number");
    return std::get<double>(value_);
}

const QString& PropertyList::toString() const {
    if (type() != Type::String)
        wrongType("a string");
    return std::get<QString>(value_);
}

const QDateTime& PropertyList::toDate() const {
    if (type() != Type::Date)
        wrongType("a date");
    return std::get<QDateTime>(value_);
}

const QByteArray& PropertyList::toData() const {
    if (type() != Type::Data)
        wrongType("data");
    return std::get<QByteArray>(value_);
}

const PropertyList::Array& PropertyList::toArray() const {
    if (type() != Type::Array)
        wrongType("an array");
    return *std::get<std::shared_ptr<const Array>>(value_);
}

const PropertyList::Dictionary& PropertyList::toDictionary() const {
    if (type() != Type::Dictionary)
        wrongType("a dictionary");
    return *std::get<std::shared_ptr<const Dictionary>>(value_);
}

const PropertyList* PropertyList::find(const QString& key) const {
    if (type() != Type::Dictionary)
        return nullptr;
    const Dictionary& members = toDictionary();
    auto found = members.find(key);
    return found == members.end() ? nullptr : &found->second;
}

bool PropertyList::operator==(const PropertyList& other) const {
    if (type() != other.type())
        return false;
    // Comparing the variants directly would compare the shared pointers, and two equal arrays from
    // separate parses would differ. Their contents are compared instead, which comes back to this
    // operator for nested values.
    switch (type()) {
    case Type::Array:
        return toArray() == other.toArray();
    case Type::Dictionary:
        return toDictionary() == other.toDictionary();
    default:
        return value_ == other.value_;
    }
}
