#include "platform/xml/XmlAdapter.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/xml/XmlDocumentWriter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultAsserts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tt::xml {
namespace {

using data::FieldDef;
using data::WorkArea;

class XmlAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto s = data::DataSession::create();
        ASSERT_OK(s);
        m_session = std::move(*s);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    WorkArea* cursor(const QString& name, const std::vector<FieldDef>& fields,
                     const std::vector<std::vector<Value>>& rows)
    {
        auto c = data::CreateCursor(*m_session, name, fields, rows);
        EXPECT_TRUE(c.has_value()) << c.error().message.toStdString();
        return c.value_or(nullptr);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<data::DataSession> m_session;
};

const std::vector<FieldDef>& kindsOfField()
{
    static const std::vector<FieldDef> fields{
        FieldDef::character(QStringLiteral("cname"), 8),
        FieldDef::character(QStringLiteral("cfree"), 0).orNull(),
        FieldDef::integer(QStringLiteral("ikey")),
        FieldDef::numeric(QStringLiteral("namount"), 8, 2),
        FieldDef::logical(QStringLiteral("lflag")),
        FieldDef::date(QStringLiteral("dday")),
        FieldDef::dateTime(QStringLiteral("tstamp")),
    };
    return fields;
}

TEST_F(XmlAdapterTest, WritesSchemaAndRowsAndReadsThemBackTyped)
{
    const QDateTime stamp(QDate(2026, 1, 2), QTime(9, 30, 5));
    WorkArea* people = cursor(QStringLiteral("crsPeople"), kindsOfField(),
                              {{Value("Ann & Co"), Value("<b>"), Value(7), Value(12.5), Value(true),
                                Value(QDate(2026, 1, 2)), Value(stamp)},
                               {Value(QString::fromUtf8("N\xc3\xb1")), Value(), Value(-3), Value(0.0),
                                Value(false), Value(QDate()), Value(QDateTime())}});
    WorkArea* empty = cursor(QStringLiteral("crsEmpty"), {FieldDef::character(QStringLiteral("cx"), 2)}, {});
    ASSERT_TRUE(people && empty);
    XmlAdapter out;
    ASSERT_OK(out.addTable(*people));
    ASSERT_OK(out.addTable(*empty));
    EXPECT_FALSE(out.addTable(*people)) << "one table of a name";
    ASSERT_OK(
        out.writeFile(path(QStringLiteral("doc.xml")), {QStringLiteral("Doc"), os::FileAccess::OwnerOnly}));
    EXPECT_EQ(QFile::permissions(path(QStringLiteral("doc.xml"))) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QByteArray expected = QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Doc xmlns:xsd="http://www.w3.org/2001/XMLSchema">
    <xsd:schema id="Doc">
        <xsd:element name="Doc">
            <xsd:complexType>
                <xsd:choice maxOccurs="unbounded">
                    <xsd:element name="crsPeople" minOccurs="0" maxOccurs="unbounded">
                        <xsd:complexType>
                            <xsd:sequence>
                                <xsd:element name="cname" minOccurs="0">
                                    <xsd:simpleType>
                                        <xsd:restriction base="xsd:string">
                                            <xsd:maxLength value="8"/>
                                        </xsd:restriction>
                                    </xsd:simpleType>
                                </xsd:element>
                                <xsd:element name="cfree" type="xsd:string" minOccurs="0"/>
                                <xsd:element name="ikey" type="xsd:int" minOccurs="0"/>
                                <xsd:element name="namount" minOccurs="0">
                                    <xsd:simpleType>
                                        <xsd:restriction base="xsd:decimal">
                                            <xsd:totalDigits value="8"/>
                                            <xsd:fractionDigits value="2"/>
                                        </xsd:restriction>
                                    </xsd:simpleType>
                                </xsd:element>
                                <xsd:element name="lflag" type="xsd:boolean" minOccurs="0"/>
                                <xsd:element name="dday" type="xsd:date" minOccurs="0"/>
                                <xsd:element name="tstamp" type="xsd:dateTime" minOccurs="0"/>
                            </xsd:sequence>
                        </xsd:complexType>
                    </xsd:element>
                    <xsd:element name="crsEmpty" minOccurs="0" maxOccurs="unbounded">
                        <xsd:complexType>
                            <xsd:sequence>
                                <xsd:element name="cx" minOccurs="0">
                                    <xsd:simpleType>
                                        <xsd:restriction base="xsd:string">
                                            <xsd:maxLength value="2"/>
                                        </xsd:restriction>
                                    </xsd:simpleType>
                                </xsd:element>
                            </xsd:sequence>
                        </xsd:complexType>
                    </xsd:element>
                </xsd:choice>
            </xsd:complexType>
        </xsd:element>
    </xsd:schema>
    <crsPeople>
        <cname>Ann &amp; Co</cname>
        <cfree>&lt;b&gt;</cfree>
        <ikey>7</ikey>
        <namount>12.50</namount>
        <lflag>true</lflag>
        <dday>2026-01-02</dday>
        <tstamp>2026-01-02T09:30:05</tstamp>
    </crsPeople>
    <crsPeople>
        <cname>)") + QByteArray("N\xc3\xb1      ") +
                                QByteArrayLiteral(R"(</cname>
        <ikey>-3</ikey>
        <namount>0.00</namount>
        <lflag>false</lflag>
    </crsPeople>
</Doc>
)");
    EXPECT_EQ(QString::fromUtf8(read(QStringLiteral("doc.xml"))), QString::fromUtf8(expected));

    XmlAdapter in;
    ASSERT_OK(in.loadFile(path(QStringLiteral("doc.xml"))));
    EXPECT_EQ(in.document().rootName, QStringLiteral("Doc"));
    ASSERT_EQ(in.document().tables.size(), 2u);
    EXPECT_TRUE(in.document().tables[1].rows.empty()) << "a table without rows is known by its schema";
    const XmlTable& t = in.document().tables.front();
    EXPECT_EQ(t.rows.at(1).value(u"CNAME")->size(), 8) << "blanks kept as written";
    EXPECT_EQ(t.rows.at(1).value(u"cfree"), nullptr);

    auto reading = data::DataSession::create();
    ASSERT_OK(reading);
    auto back = in.toCursor(**reading, QStringLiteral("crsBack"), kindsOfField());
    ASSERT_FALSE(back) << "the document has no table crsBack";
    back = in.toCursor(**reading, QStringLiteral("CRSPEOPLE"), kindsOfField());
    ASSERT_OK(back);
    WorkArea* c = *back;
    EXPECT_EQ(c->alias(), QStringLiteral("CRSPEOPLE")) << "our name, not the document's";
    EXPECT_EQ(c->Field(u"cname"), Value("Ann & Co"));
    EXPECT_EQ(c->Field(u"cfree"), Value("<b>"));
    EXPECT_EQ(c->Field(u"ikey"), Value(7));
    EXPECT_EQ(c->Field(u"namount"), Value(12.5));
    EXPECT_EQ(c->Field(u"lflag"), Value(true));
    EXPECT_EQ(c->Field(u"dday"), Value(QDate(2026, 1, 2)));
    EXPECT_EQ(c->Field(u"tstamp"), Value(stamp));
    ASSERT_OK(c->Skip());
    EXPECT_EQ(c->Field(u"cname"), Value(QString::fromUtf8("N\xc3\xb1")));
    EXPECT_TRUE(c->Field(u"cfree").isNull()) << "a missing column of a nullable field is null";
    EXPECT_EQ(c->Field(u"dday"), Value(QDate()));
}

TEST_F(XmlAdapterTest, AValueTheDocumentCannotHoldLeavesNoFile)
{
    const struct
    {
        const char* what;
        QString value;
    } cases[] = {
        {"control character", QStringLiteral("a\x01z")},
        {"carriage return", QStringLiteral("a\rz")},
        {"line feed", QStringLiteral("a\nz")},
        {"C1 control", QString(QChar(0x85))},
    };
    write(QStringLiteral("doc.xml"), "before");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkArea* t = cursor(
            QStringLiteral("crsT"),
            {FieldDef::character(QStringLiteral("cok"), 5), FieldDef::character(QStringLiteral("cbad"), 0)},
            {{Value("a\tb"), Value("fine")}, {Value("x"), Value(c.value)}});
        ASSERT_TRUE(t);
        XmlAdapter out;
        ASSERT_OK(out.addTable(*t));
        auto written = out.writeFile(path(QStringLiteral("doc.xml")), {QStringLiteral("Doc")});
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().message.contains(QStringLiteral("Table crsT, column cbad")))
            << written.error().message.toStdString();
        EXPECT_EQ(read(QStringLiteral("doc.xml")), "before");
        EXPECT_EQ(files(), QStringList{QStringLiteral("doc.xml")}) << "no temporary file left";
    }
    // The database cannot hold non-characters and lone surrogates either, so they are
    // looked for alone.
    EXPECT_EQ(firstRefusedCharacter(u"ab" + QString(QChar(0xFFFF))), 2);
    EXPECT_EQ(firstRefusedCharacter(u'a' + QString(QChar(0xD800)) + u'x'), 1);
    EXPECT_EQ(firstRefusedCharacter(QString(QChar(0xDC00))), 0);
    // A surrogate pair is one character that XML holds.
    WorkArea* t = cursor(QStringLiteral("crsT"), {FieldDef::character(QStringLiteral("c"), 0)},
                         {{Value(QString::fromUtf8("\xf0\x9f\x98\x80"))}});
    XmlAdapter out;
    ASSERT_OK(out.addTable(*t));
    EXPECT_OK(out.writeFile(path(QStringLiteral("doc.xml")), {QStringLiteral("Doc")}));
}

TEST_F(XmlAdapterTest, ReadsAnyRootAndTheColumnsAsWritten)
{
    write(QStringLiteral("in.xml"), R"(<?xml version="1.0"?>
<!-- from the clearinghouse -->
<Answer xmlns:q="urn:x">
  <xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="Answer"><xs:complexType>
    <xs:sequence><xs:element name="crsA"/><xs:element name="crsNone"/></xs:sequence>
  </xs:complexType></xs:element></xs:schema>
  <CRSA><Key>1</Key><Id>  A1 </Id><?note?></CRSA>
  <q:crsB><x><![CDATA[<raw>]]></x></q:crsB>
  <crsa><key>2</key><id/><extra>e</extra></crsa>
</Answer>
<!-- end -->
)");
    XmlAdapter in;
    ASSERT_OK(in.loadFile(path(QStringLiteral("in.xml"))));
    const XmlDocument& doc = in.document();
    EXPECT_EQ(doc.rootName, QStringLiteral("Answer"));
    ASSERT_EQ(doc.tables.size(), 3u);
    EXPECT_EQ(doc.tables[0].name, QStringLiteral("crsA")) << "as the schema declares it";
    EXPECT_TRUE(doc.tables[1].rows.empty());
    EXPECT_EQ(doc.tables[0].columnNames(),
              (QStringList{QStringLiteral("Key"), QStringLiteral("Id"), QStringLiteral("extra")}));
    EXPECT_EQ(*doc.tables[2].rows[0].value(u"x"), QStringLiteral("<raw>"));

    auto c = in.toCursor(*m_session, QStringLiteral("crsA"),
                         {FieldDef::integer(QStringLiteral("key")),
                          FieldDef::character(QStringLiteral("id"), 0).orNull(),
                          FieldDef::character(QStringLiteral("missing"), 0).orNull()});
    ASSERT_OK(c);
    EXPECT_EQ((*c)->Field(u"key"), Value(1));
    EXPECT_EQ((*c)->Field(u"id"), Value("  A1"))
        << "leading blanks kept, trailing ones as a field drops them";
    EXPECT_TRUE((*c)->Field(u"missing").isNull());
    ASSERT_OK((*c)->Skip());
    EXPECT_EQ((*c)->Field(u"id"), Value("")) << "an empty element is empty, not null";

    // A text that does not read as its field's type fails it, naming where.
    write(QStringLiteral("bad.xml"), "<r><crsB><key>1</key></crsB><crsB><key>12a</key></crsB></r>");
    ASSERT_OK(in.loadFile(path(QStringLiteral("bad.xml"))));
    auto refused =
        in.toCursor(*m_session, QStringLiteral("crsB"), {FieldDef::integer(QStringLiteral("key"))});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("row 2, column key")))
        << refused.error().message.toStdString();
    EXPECT_EQ(m_session->workArea(u"crsB"), nullptr);
}

TEST_F(XmlAdapterTest, RefusesWholeWhatCouldHideOrExpandContent)
{
    const struct
    {
        const char* what;
        QByteArray text;
        const char* why;
    } cases[] = {
        {"internal entities",
         R"(<!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
         "<r><t><c>&b;</c></t></r>",
         "document type declaration"},
        {"external entity",
         R"(<!DOCTYPE r [<!ENTITY e SYSTEM "file:///etc/passwd">]><r><t><c>&e;</c></t></r>)",
         "document type declaration"},
        {"undeclared entity", "<r><t><c>&e;</c></t></r>", "not well formed"},
        {"truncated", "<r><t><c>1</c></t>", "not well formed"},
        {"undeclared prefix", "<r><x:t><c>1</c></x:t></r>", "not well formed"},
        {"element in a column", "<r><t><c><d>1</d></c></t></r>", "holds the element d"},
        {"column twice", "<r><t><c>1</c><C>2</C></t></r>", "there twice"},
        {"text in a row", "<r><t>loose<c>1</c></t></r>", "outside its columns"},
        {"text in the root", "<r>loose<t><c>1</c></t></r>", "outside the rows"},
        {"content after the root", "<r><t><c>1</c></t></r><r/>", "not well formed"},
        {"no root", "<?xml version=\"1.0\"?>", "not well formed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("in.xml"), c.text);
        XmlAdapter in;
        auto loaded = in.loadFile(path(QStringLiteral("in.xml")));
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(loaded.error().message.contains(QString::fromLatin1(c.why)))
            << loaded.error().message.toStdString();
        EXPECT_TRUE(in.document().tables.empty());
    }

    // Over the size limit, however well formed.
    QByteArray big = "<r>";
    const QByteArray row = "<t><c>" + QByteArray(1000, 'x') + "</c></t>\n";
    while (big.size() <= kMaxDocumentBytes)
        big += row;
    big += "</r>";
    write(QStringLiteral("big.xml"), big);
    XmlAdapter in;
    auto loaded = in.loadFile(path(QStringLiteral("big.xml")));
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().message.contains(QStringLiteral("larger than")));
    // Just under it, read.
    QByteArray under = "<r>";
    while (under.size() + row.size() + 4 <= kMaxDocumentBytes)
        under += row;
    write(QStringLiteral("big.xml"), under + "</r>");
    EXPECT_OK(in.loadFile(path(QStringLiteral("big.xml"))));
}

} // namespace
} // namespace tt::xml
