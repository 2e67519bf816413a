#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"
#include "platform/os/AtomicFile.h"
#include "platform/xml/XmlDocument.h"

#include <QString>

#include <vector>

namespace tt::data {
class DataSession;
class WorkArea;
} // namespace tt::data

namespace tt::xml {

struct WriteOptions
{
    QString rootName;                              // the document element's name
    os::FileAccess access = os::FileAccess::Usual; // OwnerOnly for a document that holds secrets
};

// The bridge between cursors and XML documents.
//
// Written documents are UTF-8, standalone, indented, with the root element (which declares
// the prefix "xsd") holding first an inline XML Schema (per table its columns in order: xsd:string with
// maxLength for a character field with a width, xsd:int, xsd:decimal, xsd:boolean, xsd:date or xsd:dateTime;
// every column minOccurs="0"), then one element per row named after its table, holding one element per column
// named after its field. Character values are padded with blanks to their field's width; whole numbers are
// digits, logicals "true" or "false", dates "YYYY-MM-DD" and date-times "YYYY-MM-DDThh:mm:ss" in local time.
// A null value, an empty date and an empty date-time leave their element out.
//
// Documents are read as readXmlDocument() says. A name the document uses is only compared
// with names the caller gives: it never names a cursor or a field.
class XmlAdapter
{
public:
    // Adds the cursor as the document's next table. Its rows are read when the document is
    // written, so it stays open until then. Refused for a second table of the same name.
    [[nodiscard]] Status addTable(data::WorkArea& cursor);

    // Writes the tables with their rows to the path, replacing a file of that name, through
    // a temporary file: a failed write leaves no file and the old one as it was. Refuses a
    // value holding a character other than tab below a blank, a C1 control character or a
    // character XML cannot hold, naming the table and the column.
    [[nodiscard]] Status writeFile(const QString& path, const WriteOptions& options) const;

    // Reads a document in place of the one read before; nothing is kept when it is refused.
    [[nodiscard]] Status loadFile(const QString& path);
    const XmlDocument& document() const { return m_document; }

    // Makes the loaded table of that name (ignoring case) into a cursor of that name with
    // these fields, one row per row of the table. A column the row lacks is null in a
    // nullable field and blank in the others; an empty element is blank. Fails, leaving no
    // new cursor, when the document has no such table or a text does not read as its field's
    // type (whole numbers for integers, "true"/"false"/"1"/"0" for logicals, ISO dates).
    // Columns of the document that are not among the fields are left out.
    [[nodiscard]] Result<data::WorkArea*> toCursor(data::DataSession& session, const QString& name,
                                                   const std::vector<data::FieldDef>& fields) const;

private:
    std::vector<data::WorkArea*> m_tables;
    XmlDocument m_document;
};

} // namespace tt::xml
