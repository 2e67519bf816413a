#include "platform/xml/XmlDocument.h"

#include <QFile>
#include <QXmlStreamReader>

namespace tt::xml {

namespace {

const QString kSchemaNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_xml(bytes) {}

    Result<XmlDocument> read();

private:
    // The next token that matters: comments and processing instructions are passed over;
    // a document type declaration or an entity left unresolved stops the reading.
    bool next();
    bool readRoot();
    bool readSchema();
    bool readRow();
    bool readColumn(XmlRow& row);
    bool refuse(const QString& why);
    XmlTable& tableNamed(const QString& name);

    QXmlStreamReader m_xml;
    XmlDocument m_doc;
    QString m_why;
};

bool Reader::refuse(const QString& why)
{
    if (m_why.isEmpty())
        m_why = why + QStringLiteral(" (line %1)").arg(m_xml.lineNumber());
    return false;
}

bool Reader::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        switch (token) {
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::StartDocument:
            continue;
        case QXmlStreamReader::DTD:
            return refuse(QStringLiteral("The document has a document type declaration"));
        case QXmlStreamReader::EntityReference:
            return refuse(QStringLiteral("The document refers to the entity %1").arg(m_xml.name()));
        case QXmlStreamReader::Invalid:
            return refuse(QStringLiteral("The document is not well formed: %1").arg(m_xml.errorString()));
        default:
            return true;
        }
    }
}

XmlTable& Reader::tableNamed(const QString& name)
{
    for (XmlTable& t : m_doc.tables) {
        if (sameName(t.name, name))
            return t;
    }
    return m_doc.tables.emplace_back(XmlTable{name, {}});
}

bool Reader::readColumn(XmlRow& row)
{
    const QString name = m_xml.name().toString();
    if (row.value(name))
        return refuse(QStringLiteral("The column %1 is there twice in one row").arg(name));
    QString text;
    while (next()) {
        if (m_xml.isCharacters()) {
            text += m_xml.text();
        } else if (m_xml.isStartElement()) {
            return refuse(QStringLiteral("The column %1 holds the element %2").arg(name, m_xml.name()));
        } else if (m_xml.isEndElement()) {
            row.columns.push_back(XmlColumn{name, text});
            return true;
        }
    }
    return false;
}

bool Reader::readRow()
{
    const QString name = m_xml.name().toString();
    XmlRow row;
    while (next()) {
        if (m_xml.isStartElement()) {
            if (!readColumn(row))
                return false;
        } else if (m_xml.isCharacters() && !m_xml.isWhitespace()) {
            return refuse(QStringLiteral("A row of %1 holds text outside its columns").arg(name));
        } else if (m_xml.isEndElement()) {
            tableNamed(name).rows.push_back(std::move(row));
            return true;
        }
    }
    return false;
}

// The tables an inline schema declares (schema, the root's element, its complex type, its
// choice or sequence, then one element per table) are there even when they have no rows.
bool Reader::readSchema()
{
    int depth = 0;
    while (next()) {
        if (m_xml.isStartElement()) {
            ++depth;
            if (depth == 4 && m_xml.namespaceUri() == kSchemaNamespace &&
                sameName(m_xml.name(), u"element")) {
                const QStringView name = m_xml.attributes().value(QStringLiteral("name"));
                if (!name.isEmpty())
                    tableNamed(name.toString());
            }
        } else if (m_xml.isEndElement()) {
            if (depth == 0)
                return true;
            --depth;
        }
    }
    return false;
}

bool Reader::readRoot()
{
    while (next()) {
        if (m_xml.isStartElement()) {
            if (sameName(m_xml.name(), u"schema") && m_xml.namespaceUri() == kSchemaNamespace) {
                if (!readSchema())
                    return false;
            } else if (!readRow()) {
                return false;
            }
        } else if (m_xml.isCharacters() && !m_xml.isWhitespace()) {
            return refuse(QStringLiteral("The root holds text outside the rows"));
        } else if (m_xml.isEndElement()) {
            return true;
        }
    }
    return false;
}

Result<XmlDocument> Reader::read()
{
    bool ok = next();
    if (ok && !m_xml.isStartElement())
        ok = refuse(QStringLiteral("The document has no root element"));
    if (ok) {
        m_doc.rootName = m_xml.name().toString();
        ok = readRoot();
    }
    // What follows the root may only be comments, processing instructions and blanks.
    while (ok) {
        ok = next();
        if (!ok || m_xml.isEndDocument())
            break;
        if (!(m_xml.isCharacters() && m_xml.isWhitespace()))
            ok = refuse(QStringLiteral("The document goes on after its root element"));
    }
    if (!ok)
        return fail(m_why);
    return std::move(m_doc);
}

} // namespace

const QString* XmlRow::value(QStringView name) const
{
    for (const XmlColumn& c : columns) {
        if (sameName(c.name, name))
            return &c.text;
    }
    return nullptr;
}

QStringList XmlTable::columnNames() const
{
    QStringList names;
    for (const XmlRow& row : rows) {
        for (const XmlColumn& c : row.columns) {
            if (!names.contains(c.name, Qt::CaseInsensitive))
                names << c.name;
        }
    }
    return names;
}

const XmlTable* XmlDocument::table(QStringView name) const
{
    for (const XmlTable& t : tables) {
        if (sameName(t.name, name))
            return &t;
    }
    return nullptr;
}

Result<XmlDocument> readXmlDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // Read one byte past the limit, so a file that grows meanwhile is refused as well.
    const QByteArray bytes = file.read(kMaxDocumentBytes + 1);
    if (bytes.size() > kMaxDocumentBytes)
        return fail(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxDocumentBytes));
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    auto doc = Reader(bytes).read();
    if (!doc)
        return fail(path + QStringLiteral(": ") + doc.error().message);
    return doc;
}

} // namespace tt::xml
