/*
 * Checks the property list parser against fixture files and documents built in memory. The first
 * tests read one set of values from a binary and an XML fixture and expect the same types and
 * contents from both. The others feed broken, cyclic, deeply nested or exponentially growing input
 * and expect PropertyListError. The binary documents are assembled by hand: the header, the
 * objects, a table of object offsets, then a 32-byte trailer that must agree with the sizes before
 * it.
 */
#include "platform/PropertyList.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char* name) {
    QFile file(TestEnvironment::fixture(QStringLiteral("policy/") + QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Wraps the body in a valid declaration and plist element, so that a refusal comes from the body
// alone.
QByteArray xml(const char* body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") +
           body + "</plist>";
}

} // namespace

TEST(PropertyList, BothFormatsKeepEveryTypeApart) {
    for (const char* name : {"all-types.binary.plist", "all-types.xml.plist"}) {
        SCOPED_TRACE(name);
        const PropertyList document = PropertyList::parse(fixture(name));
        ASSERT_TRUE(document.isDictionary());
        EXPECT_EQ(document.find("b")->type(), PropertyList::Type::Boolean);
        EXPECT_TRUE(document.find("b")->toBoolean());
        EXPECT_FALSE(document.find("f")->toBoolean());
        EXPECT_EQ(document.find("i")->toInteger(), -5);
        EXPECT_EQ(document.find("big")->toInteger(), std::int64_t(1) << 40);
        // 200 needs all eight bits of a byte; read as a signed byte it would come out as -56.
        EXPECT_EQ(document.find("u8")->toInteger(), 200);
        EXPECT_EQ(document.find("r")->type(), PropertyList::Type::Real);
        EXPECT_DOUBLE_EQ(document.find("r")->toReal(), 1.5);
        EXPECT_EQ(document.find("s")->toString(), QStringLiteral("text"));
        EXPECT_EQ(document.find("u")->toString(), QStringLiteral("café ✓"));
        EXPECT_EQ(document.find("d")->toDate(),
                  QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
        // The length is passed because the data begins with a zero byte, where a C string would
        // end.
        EXPECT_EQ(document.find("data")->toData(), QByteArray("\x00\x01\xff", 3));
        const auto& items = document.find("a")->toArray();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].type(), PropertyList::Type::Integer);
        EXPECT_EQ(items[2].toArray()[0].type(), PropertyList::Type::Real);
        EXPECT_EQ(document.find("nested")->find("k")->toString(), QStringLiteral("v"));
    }
}

TEST(PropertyList, TheTwoFormatsReadAlike) {
    EXPECT_EQ(PropertyList::parse(fixture("all-types.binary.plist")),
              PropertyList::parse(fixture("all-types.xml.plist")));
}

TEST(PropertyList, RefusesMalformedDocuments) {
    QByteArray binary = fixture("marker.binary.plist");
    // Each entry breaks one rule, such as a key without a value, a repeated key or a second root.
    // The binary entries lose the last trailer byte, change only the version in the header, or
    // carry a trailer of zeros that declares no objects.
    const std::vector<QByteArray> cases{
        QByteArray(),
        QByteArray("not a plist"),
        xml("<dict><key>a</key></dict>"),
        xml("<dict><string>no key</string></dict>"),
        xml("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>"),
        xml("<integer>1.5</integer>"),
        xml("<true>x</true>"),
        xml("<unknown/>"),
        xml("<integer>1</integer><integer>2</integer>"),
        QByteArray("<?xml version=\"1.0\"?><plist><dict>"),
        binary.left(binary.size() - 1),
        QByteArray("bplist01") + binary.mid(8),
        QByteArray("bplist00") + QByteArray(32, '\0'),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_THROW(PropertyList::parse(bytes), PropertyListError) << bytes.toStdString();
}

TEST(PropertyList, RefusesACycleAndDeepNesting) {
    // A binary array (object 0) whose one element refers to object 0 again.
    QByteArray cyclic("bplist00");
    cyclic += QByteArray("\xA1\x00", 2); // array of one, reference 0
    // The array starts right after the 8-byte header, so its offset is 8; it takes two bytes,
    // which puts this table at 10.
    const char offsetTable[] = {8};
    cyclic += QByteArray(offsetTable, 1);
    QByteArray trailer(32, '\0');
    trailer[6] = 1;   // offset size
    trailer[7] = 1;   // reference size
    trailer[15] = 1;  // one object
    trailer[31] = 10; // offset table at 10
    cyclic += trailer;
    EXPECT_THROW(PropertyList::parse(cyclic), PropertyListError);

    QByteArray deep;
    for (int i = 0; i < 100; ++i)
        deep += "<array>";
    for (int i = 0; i < 100; ++i)
        deep += "</array>";
    EXPECT_THROW(PropertyList::parse(xml(deep.constData())), PropertyListError);
}

TEST(PropertyList, RefusesABinaryDocumentThatExpandsWithoutEnd) {
    // Object i (i < 40) is an array holding object i+1 twice; object 40 is true: 2^40 leaves.
    const int levels = 40;
    QByteArray document("bplist00");
    QByteArray offsets;
    for (int i = 0; i <= levels; ++i) {
        // One-byte offsets suffice: each array takes 3 bytes, so object 40 lies at 8 + 3 * 40 =
        // 128 and the table starts at 129, both below 256.
        offsets.append(char(document.size()));
        if (i < levels)
            document.append(QByteArray("\xA2", 1) + char(i + 1) + char(i + 1));
        else
            document.append(QByteArray("\x09", 1));
    }
    const int table = document.size();
    document += offsets;
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = char(levels + 1);
    trailer[31] = char(table);
    document += trailer;
    EXPECT_THROW(PropertyList::parse(document), PropertyListError);

    // A count that would overflow the bounds check.
    QByteArray huge("bplist00");
    // The count is an eight-byte integer, 2^64 - 16 if read unsigned. Times the 8-byte reference
    // size below, it no longer fits in 64 bits.
    huge += QByteArray("\xAF\x13\xff\xff\xff\xff\xff\xff\xff\xf0", 10);
    huge += char(8);
    QByteArray hugeTrailer(32, '\0');
    hugeTrailer[6] = 1;
    hugeTrailer[7] = 8;
    hugeTrailer[15] = 1;
    hugeTrailer[31] = char(18);
    huge += hugeTrailer;
    EXPECT_THROW(PropertyList::parse(huge), PropertyListError);
}
