/*
 * Writes a list of tables as one XML document whose root element holds an XSD schema first and
 * then one element per table row. Text flows from QXmlStreamWriter into AtomicFileDevice, which
 * gathers it into pieces for the atomic file. The schema and the rows both walk the same field
 * list, so element names, order and optional columns agree between them. The commit is the last
 * step, reached only when each earlier one has succeeded.
 */
#include "platform/xml/XmlDocumentWriter.h"

#include "platform/data/RowScan.h"
#include "platform/data/WorkArea.h"
#include "platform/os/AtomicFile.h"
#include "platform/xml/XmlAdapter.h"

#include <QIODevice>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>

namespace tt::xml {

namespace {

using data::FieldDef;
using data::FieldType;

const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// The writer's output gathered into pieces of a useful size on their way to the file.
class AtomicFileDevice final : public QIODevice
{
public:
    explicit AtomicFileDevice(os::AtomicFile& file) : m_file(file) { open(QIODevice::WriteOnly); }

    // Writes out the last, partly filled piece and returns the first failure met. It has to run
    // after the writer's last output and before the commit, or the end of the document would still
    // be in memory.
    [[nodiscard]] Status finish()
    {
        flushPiece();
        return m_status;
    }

protected:
    // QIODevice requires this override; the device is opened for writing only, so a read fails.
    qint64 readData(char*, qint64) override { return -1; }
    // Once a write to the file has failed, later calls return -1, which puts the stream writer
    // into its error state. Success may only mean that the bytes were gathered, so a failure can
    // surface some calls after the data that met it.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_status)
            return -1;
        m_piece.append(data, size);
        // A piece may be larger than the limit: with 200,000 bytes gathered, another 100,000 make
        // one write of 300,000.
        if (m_piece.size() >= kPiece)
            flushPiece();
        return m_status ? size : -1;
    }

private:
    static constexpr qsizetype kPiece = 256 * 1024;

    void flushPiece()
    {
        // The first failure stays in m_status, as no later write is tried after it.
        if (m_status && !m_piece.isEmpty())
            m_status = m_file.write(m_piece);
        // Emptied after a failure too, so the piece does not go on growing.
        m_piece.clear();
    }

    // Only a reference, so the file must outlive the device.
    os::AtomicFile& m_file;
    QByteArray m_piece;
    Status m_status;
};

// Leaves the element open, so that the caller can add attributes and children; the caller must
// also end it.
void xsdElement(QXmlStreamWriter& w, const QString& name)
{
    w.writeStartElement(kXsd, QStringLiteral("element"));
    w.writeAttribute(QStringLiteral("name"), name);
}

// Opens and ends its own two elements inside the caller's open one. The caller's attributes must
// be written first, because starting a child closes the parent's start tag.
void restriction(QXmlStreamWriter& w, const QString& base, const std::vector<std::pair<QString, int>>& facets)
{
    w.writeStartElement(kXsd, QStringLiteral("simpleType"));
    w.writeStartElement(kXsd, QStringLiteral("restriction"));
    w.writeAttribute(QStringLiteral("base"), base);
    for (const auto& [facet, value] : facets) {
        w.writeEmptyElement(kXsd, facet);
        // After writeEmptyElement the attribute still goes to that empty element, not to the
        // restriction around it.
        w.writeAttribute(QStringLiteral("value"), QString::number(value));
    }
    w.writeEndElement();
    w.writeEndElement();
}

// Each column gets minOccurs 0, because valueText() leaves out the element of a null value or an
// invalid date.
void columnSchema(QXmlStreamWriter& w, const FieldDef& f)
{
    xsdElement(w, f.name);
    const auto simple = [&](const char* type) {
        w.writeAttribute(QStringLiteral("type"), QString::fromLatin1(type));
        w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    };
    switch (f.type) {
    case FieldType::Character:
        // Without a positive width there is no length to state, so the column becomes a plain
        // string.
        if (f.width > 0) {
            w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
            restriction(w, QStringLiteral("xsd:string"), {{QStringLiteral("maxLength"), f.width}});
        } else {
            simple("xsd:string");
        }
        break;
    case FieldType::Memo:
        simple("xsd:string");
        break;
    case FieldType::Integer:
        simple("xsd:int");
        break;
    case FieldType::Numeric:
        w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        // A column of width 8 with 2 decimals gets totalDigits 8 and fractionDigits 2.
        restriction(
            w, QStringLiteral("xsd:decimal"),
            {{QStringLiteral("totalDigits"), f.width}, {QStringLiteral("fractionDigits"), f.decimals}});
        break;
    case FieldType::Logical:
        simple("xsd:boolean");
        break;
    case FieldType::Date:
        simple("xsd:date");
        break;
    case FieldType::DateTime:
        simple("xsd:dateTime");
        break;
    }
    w.writeEndElement();
}

void writeSchema(QXmlStreamWriter& w, const QString& root, const std::vector<data::WorkArea*>& tables)
{
    // The type names such as "xsd:string" are written as plain attribute text, so the prefix must
    // be fixed here rather than left for the writer to choose.
    w.writeNamespace(kXsd, QStringLiteral("xsd"));
    w.writeStartElement(kXsd, QStringLiteral("schema"));
    w.writeAttribute(QStringLiteral("id"), root);
    xsdElement(w, root);
    w.writeStartElement(kXsd, QStringLiteral("complexType"));
    w.writeStartElement(kXsd, QStringLiteral("choice"));
    // An unbounded choice lets the row elements of the tables follow one another in any number.
    w.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
    for (const data::WorkArea* table : tables) {
        xsdElement(w, table->alias());
        w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
        w.writeStartElement(kXsd, QStringLiteral("complexType"));
        w.writeStartElement(kXsd, QStringLiteral("sequence"));
        // A sequence prescribes the order of its children; writeRows() goes through the same
        // fields in the same order.
        for (const FieldDef& f : table->schema().fields)
            columnSchema(w, f);
        w.writeEndElement(); // sequence
        w.writeEndElement(); // complexType
        w.writeEndElement(); // element
    }
    w.writeEndElement(); // choice
    w.writeEndElement(); // complexType
    w.writeEndElement(); // element
    w.writeEndElement(); // schema
}

// The element's text, nothing when the element is left out.
std::optional<QString> valueText(const FieldDef& f, const Value& v)
{
    if (v.isNull())
        return std::nullopt;
    switch (f.type) {
    case FieldType::Character: {
        QString t = v.text();
        // Short text is padded with blanks to the column width: "ab" in a column of width 5 gets
        // three.
        if (f.width > 0 && t.size() < f.width)
            t += QString(f.width - t.size(), u' ');
        return t;
    }
    case FieldType::Memo:
        return v.text();
    case FieldType::Integer:
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        return QString::number(qint64(std::llround(v.number())));
    case FieldType::Numeric:
        // Fixed notation, never an exponent: 3 with two decimals gives "3.00".
        return QString::number(v.number(), 'f', f.decimals);
    case FieldType::Logical:
        return v.logical() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::Date:
        // An invalid date is treated like a null and gets no element.
        if (!v.date().isValid())
            return std::nullopt;
        return v.date().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::DateTime:
        if (!v.dateTime().isValid())
            return std::nullopt;
        // The text carries neither a zone offset nor fractions of a second, so the value is turned
        // into local time first.
        return v.dateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    return std::nullopt;
}

Status writeRows(QXmlStreamWriter& w, const data::WorkArea& table)
{
    const std::vector<FieldDef>& fields = table.schema().fields;
    // The callback can only return a bool, so the reason for a refusal is carried out through this
    // variable.
    Status refused;
    Status read = data::forEachRow(table, [&](const data::RowSnapshot& row) {
        w.writeStartElement(table.alias());
        for (size_t i = 0; i < fields.size(); ++i) {
            const std::optional<QString> text = valueText(fields[i], row.values[i]);
            // A missing element, not an empty one, stands for a null.
            if (!text)
                continue;
            if (const qsizetype bad = firstRefusedCharacter(*text); bad >= 0) {
                refused = fail(QStringLiteral("Table %1, column %2: the value holds the character U+%3, "
                                              "which the document cannot hold")
                                   .arg(table.alias(), fields[i].name)
                                   .arg(text->at(bad).unicode(), 4, 16, QChar(u'0')));
                // The row element stays open here, which does no harm because the caller returns
                // without committing.
                return false;
            }
            w.writeTextElement(fields[i].name, *text);
        }
        w.writeEndElement();
        return true;
    });
    // A failure of the reading itself takes precedence over a refused value.
    return read ? refused : read;
}

} // namespace

qsizetype firstRefusedCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Line feed and carriage return fall under this too, so a memo with a line break stops the
        // whole document.
        if (c < 0x20 && c != u'\t')
            return i;
        if (c >= 0x7F && c <= 0x9F)
            return i;
        if (c == 0xFFFE || c == 0xFFFF)
            return i;
        // A character above U+FFFF takes two units, high then low. A proper pair is stepped over
        // as one; a high unit at the end of the text or before anything else is refused at its own
        // position.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return i;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return i;
        }
    }
    return -1;
}

Status writeXmlDocument(const QString& path, const std::vector<data::WorkArea*>& tables,
                        const WriteOptions& options)
{
    // Checked before the file is created, since the name is written as an element name as it
    // stands.
    if (!data::isIdentifier(options.rootName))
        return fail(QStringLiteral("\"%1\" cannot name a document element").arg(options.rootName));
    auto file = os::AtomicFile::create(path, options.access);
    if (!file)
        return tl::unexpected(file.error());
    AtomicFileDevice device(*file);
    QXmlStreamWriter w(&device);
    w.setAutoFormatting(true);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(options.rootName);
    writeSchema(w, options.rootName, tables);
    for (data::WorkArea* table : tables) {
        if (auto s = writeRows(w, *table); !s)
            return s;
    }
    w.writeEndElement();
    w.writeEndDocument();
    // Asked before the writer's own error flag, because this status says why the file could not be
    // written, while hasError() only says that something failed.
    if (auto s = device.finish(); !s)
        return s;
    if (w.hasError())
        return fail(QStringLiteral("Cannot write %1").arg(path));
    return file->commit(os::ExistingTarget::Replace);
}

} // namespace tt::xml
