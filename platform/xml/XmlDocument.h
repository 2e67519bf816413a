#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tt::xml {

// A document read by the adapter: under its root (of any name) each element is a row of
// the table it is named after, and each element of a row is a column holding text. Names
// are the document's own, so they are only ever compared with ours, never used as names.

struct XmlColumn
{
    QString name; // local name, as written
    QString text; // an empty element holds ""
};

struct XmlRow
{
    std::vector<XmlColumn> columns; // in document order, no name twice

    // The column's text, the name compared ignoring case; nullptr when the row has none.
    const QString* value(QStringView name) const;
};

struct XmlTable
{
    QString name; // as first written
    std::vector<XmlRow> rows;

    // Every column name the rows use, in the order first seen.
    QStringList columnNames() const;
};

struct XmlDocument
{
    QString rootName;
    std::vector<XmlTable> tables; // in the order first declared or seen; rows of one name gathered

    // The table of that name, ignoring case; nullptr when the document has none.
    const XmlTable* table(QStringView name) const;
};

// The largest document read.
inline constexpr qint64 kMaxDocumentBytes = 8 * 1024 * 1024;

// Reads a document whole, or refuses it whole: a file larger than kMaxDocumentBytes, a
// document type declaration (its entities would be expanded or dropped unseen), a document
// that is not well formed (an undeclared entity among it), an element inside a column, a
// column twice in one row, or text outside the columns. Of an inline XML Schema ("schema" in
// the XML Schema namespace) under the root only the tables it declares are taken (so a table
// without rows is there); comments and processing instructions are passed over. Names are
// local names; namespaces are otherwise ignored.
[[nodiscard]] Result<XmlDocument> readXmlDocument(const QString& path);

} // namespace tt::xml
