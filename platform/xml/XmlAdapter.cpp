#include "platform/xml/XmlAdapter.h"

#include "platform/data/Cursor.h"
#include "platform/data/WorkArea.h"
#include "platform/xml/XmlDocumentWriter.h"

#include <QRegularExpression>

namespace tt::xml {

namespace {

using data::FieldDef;
using data::FieldType;

// The typed value of a column's text for its field; an error naming what does not read.
Result<Value> fieldValue(const FieldDef& f, const QString& text)
{
    const QString t = text.trimmed();
    const auto refused = [&](const char* what) {
        return fail(QStringLiteral("\"%1\" is not %2").arg(text, QString::fromLatin1(what)));
    };
    switch (f.type) {
    case FieldType::Character:
    case FieldType::Memo:
        return Value(text);
    case FieldType::Integer: {
        if (t.isEmpty())
            return Value(0);
        static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
        if (!whole.match(t).hasMatch())
            return refused("a whole number");
        return Value(t.toLongLong());
    }
    case FieldType::Numeric: {
        if (t.isEmpty())
            return Value(0);
        bool ok = false;
        const double n = t.toDouble(&ok);
        if (!ok || !std::isfinite(n))
            return refused("a number");
        return Value(n);
    }
    case FieldType::Logical:
        if (t.isEmpty() || t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
            return Value(false);
        if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1")
            return Value(true);
        return refused("true or false");
    case FieldType::Date: {
        if (t.isEmpty())
            return Value(QDate());
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return refused("a date");
        return Value(d);
    }
    case FieldType::DateTime: {
        if (t.isEmpty())
            return Value(QDateTime());
        const QDateTime d = QDateTime::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return refused("a date and time");
        return Value(d.toLocalTime());
    }
    }
    return refused("readable");
}

} // namespace

Status XmlAdapter::addTable(data::WorkArea& cursor)
{
    for (const data::WorkArea* t : m_tables) {
        if (t->alias().compare(cursor.alias(), Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral("The document has a table %1 already").arg(cursor.alias()));
    }
    m_tables.push_back(&cursor);
    return {};
}

Status XmlAdapter::writeFile(const QString& path, const WriteOptions& options) const
{
    return writeXmlDocument(path, m_tables, options);
}

Status XmlAdapter::loadFile(const QString& path)
{
    auto doc = readXmlDocument(path);
    if (!doc) {
        m_document = {};
        return tl::unexpected(doc.error());
    }
    m_document = std::move(*doc);
    return {};
}

Result<data::WorkArea*> XmlAdapter::toCursor(data::DataSession& session, const QString& name,
                                             const std::vector<data::FieldDef>& fields) const
{
    const XmlTable* table = m_document.table(name);
    if (!table)
        return fail(QStringLiteral("The document has no table %1").arg(name));
    std::vector<std::vector<Value>> rows;
    rows.reserve(table->rows.size());
    for (size_t r = 0; r < table->rows.size(); ++r) {
        std::vector<Value>& values = rows.emplace_back();
        values.reserve(fields.size());
        for (const FieldDef& f : fields) {
            const QString* text = table->rows[r].value(f.name);
            if (!text) {
                values.emplace_back();
                continue;
            }
            auto v = fieldValue(f, *text);
            if (!v)
                return fail(QStringLiteral("Table %1, row %2, column %3: %4")
                                .arg(name)
                                .arg(r + 1)
                                .arg(f.name, v.error().message));
            values.push_back(std::move(*v));
        }
    }
    return data::CreateCursor(session, name, fields, rows);
}

} // namespace tt::xml
